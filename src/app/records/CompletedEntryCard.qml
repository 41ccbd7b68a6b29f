import QtQuick
import QtQuick.Layouts
import Orvelle

// One completed task or check-in: quadrant stripe, icon, struck title with its time or
// "(打卡)", and the restore (and, for a task, delete) buttons.
Card {
    id: card

    required property string eventId
    required property string title
    required property string suffix
    required property bool isCheckin
    required property date checkinDate
    required property color stripeColor

    signal restoreClicked(string eventId)
    signal undoCheckinClicked(string eventId, date day)
    signal deleteClicked(string eventId)

    padding: 0
    implicitHeight: 56

    Rectangle {
        width: 6
        height: card.height
        radius: 3
        color: card.stripeColor
    }

    RowLayout {
        x: 18
        width: card.width - x - 8
        height: card.height
        spacing: 12

        Icon {
            name: card.isCheckin ? "loop" : "check_circle"
            size: 24
            color: card.isCheckin ? AppTheme.secondary : "#FF4CAF50"
        }

        Row {
            Layout.fillWidth: true
            clip: true
            Text {
                objectName: "entryTitle"
                anchors.baseline: suffixText.baseline
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.strikeout: true
                color: AppTheme.onSurface
            }
            Text {
                id: suffixText
                objectName: "entrySuffix"
                text: card.suffix
                font.pixelSize: 12
                font.italic: card.isCheckin
                color: AppTheme.withAlpha(card.isCheckin ? AppTheme.secondary
                                                         : AppTheme.onSurfaceVariant, 0.8)
            }
        }

        IconButton {
            objectName: "restoreButton"
            iconName: "restore"
            iconColor: "#FF2196F3"
            toolTipText: card.isCheckin ? "撤销今日打卡" : "还原任务"
            onClicked: card.isCheckin ? card.undoCheckinClicked(card.eventId, card.checkinDate)
                                      : card.restoreClicked(card.eventId)
        }
        IconButton {
            objectName: "deleteButton"
            visible: !card.isCheckin
            iconName: "delete_outline"
            iconColor: "#FFF44336"
            toolTipText: "永久删除"
            onClicked: card.deleteClicked(card.eventId)
        }
    }
}
