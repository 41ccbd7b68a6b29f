pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Orvelle

// Countdowns by deadline with the time left; colours warm up as the deadline nears and do not
// follow the appearance. One without a deadline takes an empty row.
Item {
    id: list

    required property RecordsModel records
    required property SnackBarHost snackBar

    EmptyHint {
        objectName: "emptyHint"
        shown: list.records.countdowns.count === 0
        text: "暂无倒计时事件，点击右下角添加"
        hint: "截止前每天都会出现在四象限中"
    }

    ListView {
        objectName: "countdownView"
        anchors.fill: parent
        anchors.margins: 16
        bottomMargin: 72
        spacing: 12
        clip: true
        model: list.records.countdowns
        ScrollBar.vertical: ListScrollBar {}

        delegate: CountdownCard {
            width: ListView.view.width
            onEditClicked: id => (editDialog.instance() as CountdownDialog).openEdit(id)
            onDeleteClicked: id => (confirm.instance() as ConfirmDeleteDialog).ask(
                "删除倒计时", "确定要删除这个倒计时吗？", id)
        }
    }

    // Each made when first opened.
    PopupSlot {
        id: editDialog
        sourceComponent: CountdownDialog {
            objectName: "countdownEditDialog"
            snackBar: list.snackBar
        }
    }
    PopupSlot {
        id: confirm
        sourceComponent: ConfirmDeleteDialog {
            objectName: "confirmDeleteCountdown"
            onConfirmed: id => list.records.deleteEvent(id)
        }
    }
}
