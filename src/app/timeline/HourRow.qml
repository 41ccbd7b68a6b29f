import QtQuick
import Orvelle

// One hour of the timeline: its label on the top line, the rule beside the labels and the
// row's top border. Any dragged plan event can be dropped here.
Item {
    id: row

    required property int hour

    signal eventDropped(string eventId, int hour)

    height: 80

    Rectangle {
        objectName: "hoverTint"
        anchors.fill: parent
        visible: drop.containsDrag
        color: AppTheme.withAlpha(AppTheme.primary, 0.1)
    }
    Text {
        objectName: "hourLabel"
        width: 60
        y: -8
        horizontalAlignment: Text.AlignHCenter
        text: (row.hour < 10 ? "0" : "") + row.hour + ":00"
        font.pixelSize: 12
        font.weight: Font.Medium
        color: AppTheme.onSurfaceVariant
    }
    Rectangle {
        x: 60
        width: 1
        height: parent.height
        color: AppTheme.withAlpha(AppTheme.outlineVariant, 0.5)
    }
    Rectangle {
        x: 61
        width: parent.width - x
        height: 1
        color: AppTheme.withAlpha(AppTheme.outlineVariant, 0.5)
    }
    DropArea {
        id: drop
        objectName: "hourDrop"
        anchors.fill: parent
        keys: ["orvelle/plan-event"]
        onDropped: event => {
            row.eventDropped(event.source.eventId, row.hour)
            event.accept()
        }
    }
}
