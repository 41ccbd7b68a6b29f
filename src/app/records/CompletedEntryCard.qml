import QtQuick
import QtQuick.Layouts
import Orvelle

// One completed task or check-in: quadrant stripe, icon, struck title with its time or
// "(打卡)", and the restore (and, for a task, delete) buttons.
Card {
    id: card

    required property var modelData
    readonly property bool isCheckin: modelData.isCheckin

    signal restoreClicked(var entry)
    signal deleteClicked(var entry)

    padding: 0
    implicitHeight: 56

    Rectangle {
        width: 6
        height: card.height
        radius: 3
        color: card.modelData.stripeColor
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
                anchors.baseline: suffix.baseline
                text: card.modelData.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.strikeout: true
                color: AppTheme.onSurface
            }
            Text {
                id: suffix
                objectName: "entrySuffix"
                text: card.modelData.suffix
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
            onClicked: card.restoreClicked(card.modelData)
        }
        IconButton {
            objectName: "deleteButton"
            visible: !card.isCheckin
            iconName: "delete_outline"
            iconColor: "#FFF44336"
            toolTipText: "永久删除"
            onClicked: card.deleteClicked(card.modelData)
        }
    }
}
