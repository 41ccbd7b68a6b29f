pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Orvelle

// The records tab: completed tasks and check-ins, habits, countdowns, behind an inner tab row
// whose bodies also follow a sideways swipe. The add button serves the habit and countdown tabs.
Rectangle {
    id: screen

    readonly property alias records: records
    readonly property alias tabController: swipe
    readonly property alias snackBar: snackBar
    // Null until first opened.
    readonly property alias addHabitDialog: addHabitSlot.item
    readonly property alias countdownDialog: countdownSlot.item

    function showAddHabitDialog() {
        (addHabitSlot.instance() as AddHabitDialog).open()
    }

    function showAddCountdownDialog() {
        (countdownSlot.instance() as CountdownDialog).openNew()
    }

    color: AppTheme.background

    RecordsModel { id: records }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            Layout.topMargin: 16
            Layout.bottomMargin: 8

            Text {
                Layout.fillWidth: true
                text: "数据统计"
                font.pixelSize: 20
                font.bold: true
                color: AppTheme.onBackground
            }
            PlanFileMenu { snackBar: snackBar }
        }

        TabBar {
            id: tabBar
            objectName: "innerTabs"
            Layout.fillWidth: true
            currentIndex: swipe.currentIndex
            Repeater {
                model: ["已完成任务", "长期计划打卡", "倒计时"]
                TabButton {
                    required property string modelData
                    text: modelData
                    font.pixelSize: 14
                }
            }
        }

        SwipeView {
            id: swipe
            objectName: "innerBodies"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: tabBar.currentIndex
            Accessible.name: "数据页面"

            CompletedTasksList { records: records; snackBar: snackBar }
            // The pages beside the first are made after the screen's first frame.
            Loader {
                objectName: "habitsPage"
                asynchronous: true
                Component.onCompleted: setSource("HabitStreaksList.qml", { records: screen.records })
            }
            Loader {
                objectName: "countdownsPage"
                asynchronous: true
                Component.onCompleted: setSource("CountdownList.qml", {
                    records: screen.records,
                    snackBar: screen.snackBar
                })
            }
        }
    }

    T.AbstractButton {
        id: addButton
        objectName: "addButton"
        visible: swipe.currentIndex > 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        hoverEnabled: true
        Accessible.name: "添加"
        onClicked: swipe.currentIndex === 1 ? screen.showAddHabitDialog()
                                            : screen.showAddCountdownDialog()

        Shadow {
            anchors.fill: parent
            elevation: 6
            radius: 16
            strength: 0.2
        }
        background: Rectangle {
            radius: 16
            color: addButton.down ? Qt.darker(AppTheme.primaryContainer, 1.08)
                                  : AppTheme.primaryContainer
        }
        contentItem: Icon {
            name: "add"
            size: 24
            color: AppTheme.onPrimaryContainer
        }

        ToolTip.text: "添加"
        ToolTip.visible: hovered
        ToolTip.delay: 500
    }

    // Each made when first opened.
    PopupSlot {
        id: addHabitSlot
        sourceComponent: AddHabitDialog { records: screen.records }
    }
    PopupSlot {
        id: countdownSlot
        sourceComponent: CountdownDialog { snackBar: screen.snackBar }
    }

    // Above the dialogs, so a refusal shows while its dialog stays open; over this screen
    // only, clear of the tab bar below it.
    SnackBarHost {
        id: snackBar
        objectName: "snackBar"
        parent: T.Overlay.overlay
        area: screen
    }
}
