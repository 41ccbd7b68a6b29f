import QtQuick
import Orvelle

// Adds a countdown (openNew) or edits one (openEdit): a name and a deadline picked as a date,
// then a time. Missing input is refused with a snack bar and the dialog stays open.
AppDialog {
    id: dialog

    required property SnackBarHost snackBar
    readonly property alias model: countdown
    readonly property alias picker: picker

    function openNew() {
        countdown.startNew()
        open()
    }

    function openEdit(countdownId) {
        if (countdown.load(countdownId))
            open()
    }

    title: countdown.editing ? "编辑倒计时" : "添加倒计时"
    acceptText: countdown.editing ? "保存" : "添加"
    closeOnAccept: false
    onAcceptClicked: {
        if (countdown.save())
            accept()
        else
            snackBar.show(countdown.refusalText, snackBar.standardDuration)
    }

    CountdownDialogModel { id: countdown }
    DateTimePicker { id: picker; owner: dialog }

    AppTextField {
        objectName: "nameField"
        width: parent.width
        label: "事件名称"
        placeholderText: countdown.editing ? "" : "例如：完成作业、期末考试"
        text: countdown.title
        onTextEdited: countdown.title = text
    }

    PickRow {
        objectName: "deadlineRow"
        width: parent.width
        iconName: "calendar_today"
        text: countdown.deadlineText
        onClicked: picker.pick(countdown.pickInitial(), countdown.firstPickDay(),
                               countdown.lastPickDay(), t => countdown.pick(t))
    }
}
