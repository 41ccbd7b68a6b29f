import QtQuick
import QtQuick.Controls
import Orvelle

// Completed tasks and habit check-ins by day, newest day first. A task can be restored or
// deleted for good; a check-in can be undone.
Item {
    id: list

    required property RecordsModel records
    required property SnackBarHost snackBar

    EmptyHint {
        objectName: "emptyHint"
        shown: list.records.completedTasks.count === 0
        text: "暂无已完成的任务"
        hint: "在四象限中勾选完成的事项，会按日期记在这里"
    }

    ListView {
        id: view
        objectName: "completedView"
        anchors.fill: parent
        anchors.margins: 16
        // Each day's heading carries 8 above itself; the first one's lies in this margin.
        anchors.topMargin: 8
        spacing: 8
        clip: true
        model: list.records.completedTasks
        ScrollBar.vertical: ListScrollBar {}

        section.property: "heading"
        section.delegate: Text {
            required property string section
            objectName: "dayHeading"
            topPadding: 8
            bottomPadding: 8
            text: section
            font.pixelSize: 14
            font.bold: true
            color: AppTheme.primary
        }

        delegate: CompletedEntryCard {
            width: ListView.view.width
            onRestoreClicked: eventId => {
                list.records.restore(eventId)
                list.snackBar.show("已还原到任务列表", list.snackBar.shortDuration, "撤销",
                                   () => PlanHistory.undo())
            }
            onUndoCheckinClicked: (eventId, day) => {
                list.records.restoreCheckin(eventId, day)
                list.snackBar.show("已撤销该日的打卡记录", list.snackBar.shortDuration, "撤销",
                                   () => PlanHistory.undo())
            }
            onDeleteClicked: eventId => (confirm.instance() as ConfirmDeleteDialog).ask(
                "删除记录", "确定要永久删除这条已完成的记录吗？", eventId)
        }
    }

    PopupSlot {
        id: confirm
        sourceComponent: ConfirmDeleteDialog {
            objectName: "confirmDeleteRecord"
            onConfirmed: eventId => list.records.deleteEvent(eventId)
        }
    }
}
