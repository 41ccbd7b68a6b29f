import QtQuick
import Orvelle

// What an empty list shows in its place: a line saying it is empty, when there is one, and a
// short hint of what to do. Placed over the list's area and shown while `shown`.
Column {
    id: emptyHint

    property bool shown: true
    property alias text: title.text
    property alias hint: detail.text
    property string iconName

    anchors.centerIn: parent
    width: parent ? Math.max(0, Math.min(parent.width - 32, 360)) : 360
    visible: shown
    spacing: 6

    Icon {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: emptyHint.iconName !== ""
        name: emptyHint.iconName
        size: 32
        color: AppTheme.withAlpha(AppTheme.onSurfaceVariant, 0.6)
    }
    Text {
        id: title
        textFormat: Text.PlainText
        width: parent.width
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 15
        color: AppTheme.onSurfaceVariant
    }
    Text {
        id: detail
        objectName: "hintText"
        textFormat: Text.PlainText
        width: parent.width
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 13
        // Full strength: over a quadrant's light fill a fainter line falls below 4.5:1.
        color: AppTheme.onSurfaceVariant
    }
}
