import QtQuick
import QtQuick.Controls
import Orvelle

// Every habit in store order, ended ones included, with its check-in count, today's check-in,
// the latest check-ins and a calendar of the last 12 weeks.
Item {
    id: list

    required property RecordsModel records

    EmptyHint {
        objectName: "emptyHint"
        shown: list.records.habits.count === 0
        text: "暂无长期计划，点击右下角添加"
        hint: "每天打卡，坚持的天数会记在这里"
    }

    ListView {
        objectName: "habitView"
        anchors.fill: parent
        anchors.margins: 16
        bottomMargin: 72
        spacing: 12
        clip: true
        model: list.records.habits
        ScrollBar.vertical: ListScrollBar {}

        delegate: HabitCard {
            width: ListView.view.width
            onCheckInClicked: id => list.records.checkIn(id)
            onRestoreClicked: id => list.records.restore(id)
            onEditClicked: id => (editDialog.instance() as HabitEditDialog).openFor(id)
            onDeleteClicked: id => (confirm.instance() as ConfirmDeleteDialog).ask(
                "删除长期计划", "确定要删除这个长期计划吗？\n所有打卡记录将被一并清除且无法恢复。", id)
        }
    }

    // Each made when first opened.
    PopupSlot {
        id: editDialog
        sourceComponent: HabitEditDialog { objectName: "habitEditDialog" }
    }
    PopupSlot {
        id: confirm
        sourceComponent: ConfirmDeleteDialog {
            objectName: "confirmDeleteHabit"
            onConfirmed: id => list.records.deleteEvent(id)
        }
    }
}
