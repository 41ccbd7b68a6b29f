import QtQuick
import QtQuick.Layouts
import Orvelle

// One habit: title with edit and delete, the count chip and the check-in button, the five
// latest check-ins, and one square per day of the last 12 weeks. An ended habit is marked so
// and offers to restore it in place of the check-in.
Card {
    id: card

    required property string eventId
    required property string title
    required property bool ended
    required property int checkInCount
    required property bool checkedToday
    required property var latestLabels
    required property var checkInCalendar

    signal checkInClicked(string id)
    signal restoreClicked(string id)
    signal editClicked(string id)
    signal deleteClicked(string id)

    component IconFilledButton: FilledButton {
        id: button
        property string iconName
        readonly property color contentColor: enabled ? AppTheme.onPrimary
                                                      : AppTheme.withAlpha(AppTheme.onSurface, 0.38)
        contentItem: Row {
            spacing: 6
            Icon {
                name: button.iconName
                size: 18
                color: button.contentColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: button.text
                font: button.font
                color: button.contentColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    component Tag: Rectangle {
        property alias text: tagText.text
        implicitWidth: tagText.implicitWidth + 12
        implicitHeight: tagText.implicitHeight + 6
        radius: 6
        color: AppTheme.surfaceContainerHigh
        Text {
            id: tagText
            anchors.centerIn: parent
            font.pixelSize: 12
            color: AppTheme.onSurfaceVariant
        }
    }

    ColumnLayout {
        width: card.width - 2 * card.padding
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "habitTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: AppTheme.onSurface
                elide: Text.ElideRight
            }
            Tag {
                objectName: "endedTag"
                visible: card.ended
                text: "已结束"
            }
            IconButton {
                objectName: "editButton"
                iconName: "edit"
                Accessible.name: "编辑习惯"
                onClicked: card.editClicked(card.eventId)
            }
            IconButton {
                objectName: "deleteButton"
                iconName: "delete"
                Accessible.name: "删除习惯"
                onClicked: card.deleteClicked(card.eventId)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: countRow.implicitWidth + 24
                implicitHeight: 32
                radius: 8
                color: AppTheme.secondaryContainer
                Row {
                    id: countRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon {
                        name: "local_fire_department"
                        size: 18
                        color: "#FFFF7043"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "countText"
                        text: "已坚持 " + card.checkInCount + " 天"
                        font.pixelSize: 14
                        color: AppTheme.onSecondaryContainer
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Item { Layout.fillWidth: true }
            IconFilledButton {
                objectName: "checkInButton"
                visible: !card.ended
                enabled: !card.checkedToday
                text: card.checkedToday ? "今日已打卡" : "打卡"
                iconName: card.checkedToday ? "check" : "touch_app"
                onClicked: card.checkInClicked(card.eventId)
            }
            IconFilledButton {
                objectName: "restoreHabitButton"
                visible: card.ended
                text: "恢复"
                iconName: "restore"
                onClicked: card.restoreClicked(card.eventId)
            }
        }

        Text {
            visible: card.checkInCount > 0
            text: "最近打卡:"
            font.pixelSize: 12
            color: AppTheme.outline
        }

        Flow {
            objectName: "latestLabels"
            visible: card.checkInCount > 0
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: card.latestLabels
                Tag {
                    required property string modelData
                    text: modelData
                }
            }
        }

        // Oldest week at the left, today at the bottom right.
        Grid {
            objectName: "checkInCalendar"
            rows: 7
            flow: Grid.TopToBottom
            spacing: 3
            Repeater {
                model: card.checkInCalendar
                Rectangle {
                    required property bool modelData
                    width: 10
                    height: 10
                    radius: 2
                    color: modelData ? AppTheme.primary : AppTheme.surfaceContainerHighest
                }
            }
        }
    }
}
