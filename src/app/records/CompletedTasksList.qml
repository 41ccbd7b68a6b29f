import QtQuick
import QtQuick.Controls
import Orvelle

// Completed tasks and habit check-ins by day, newest day first. A task can be restored or
// deleted for good; a check-in can be undone.
Item {
    id: list

    required property RecordsModel records
    required property SnackBarHost snackBar

    EmptyText {
        visible: list.records.completedDays.length === 0
        text: "暂无已完成的任务"
    }

    ListView {
        id: view
        objectName: "completedView"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        clip: true
        model: list.records.completedDays
        ScrollBar.vertical: ScrollBar {}

        delegate: Column {
            id: section
            required property var modelData
            width: ListView.view.width
            spacing: 8

            Text {
                text: section.modelData.heading
                font.pixelSize: 14
                font.bold: true
                color: AppTheme.primary
            }

            Repeater {
                model: section.modelData.entries
                CompletedEntryCard {
                    width: section.width
                    onRestoreClicked: entry => {
                        if (entry.isCheckin) {
                            list.records.restoreCheckin(entry.id, entry.checkinDate)
                            list.snackBar.show("已撤销该日的打卡记录", list.snackBar.shortDuration)
                        } else {
                            list.records.restore(entry.id)
                            list.snackBar.show("已还原到任务列表", list.snackBar.shortDuration)
                        }
                    }
                    onDeleteClicked: entry => confirm.ask("删除记录", "确定要永久删除这条已完成的记录吗？",
                                                          () => list.records.deleteEvent(entry.id))
                }
            }
        }
    }

    ConfirmDeleteDialog { id: confirm; objectName: "confirmDeleteRecord" }
}
