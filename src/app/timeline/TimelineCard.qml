import QtQuick
import Orvelle

// One event on the timeline, placed by its model row; inset 6 from the left and 2 from the
// top and bottom of its place, as wide as its lane. Cards neither react to taps nor drag.
Rectangle {
    id: card

    required property string eventId
    required property string title
    required property real cardTop
    required property real cardHeight
    required property string detail
    required property bool hasDetail
    required property int detailLines
    required property bool done
    required property bool isCountdown
    required property bool isHabit
    required property color quadrantColor

    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Accessible.description: detail

    y: cardTop + 2
    height: cardHeight - 4
    radius: 10
    clip: true
    color: AppTheme.withAlpha(quadrantColor, done ? 0.4 : 0.95)
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.outline, 0.2)

    Column {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 4
        spacing: 4

        Row {
            width: parent.width
            spacing: 4
            Icon {
                id: kindIcon
                anchors.verticalCenter: parent.verticalCenter
                visible: card.isCountdown || card.isHabit
                name: card.isCountdown ? "timer" : "repeat"
                size: 12
                color: AppTheme.withAlpha(AppTheme.onSurface, card.done ? 0.4 : 0.8)
            }
            Text {
                objectName: "cardTitle"
                width: parent.width - (kindIcon.visible ? kindIcon.width + 4 : 0)
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                font.strikeout: card.done
                color: AppTheme.withAlpha(AppTheme.onSurface, card.done ? 0.4 : 1.0)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Text {
            objectName: "cardDetail"
            visible: card.hasDetail
            width: parent.width
            text: card.detail
            font.pixelSize: 11
            color: AppTheme.withAlpha(AppTheme.onSurface, card.done ? 0.3 : 0.75)
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            maximumLineCount: card.detailLines
        }
    }
}
