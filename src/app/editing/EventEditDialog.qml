import QtQuick
import QtQuick.Controls
import Orvelle

// Changes or deletes one plan event. The board opens it with openFor(id); the calendar tab sets
// calendarForm, where a habit's own times are edited instead of the selected day's plan.
AppDialog {
    id: dialog

    property bool calendarForm: false
    readonly property alias model: edit
    readonly property alias picker: picker
    readonly property alias deleteConfirmation: confirmation

    // Takes the working values (and the selected day) now; unknown ids open nothing.
    function openFor(eventId) {
        edit.calendarForm = calendarForm
        if (edit.load(eventId))
            open()
    }

    // Only the "删除任务" confirmation, as Delete on a focused card asks.
    function confirmDelete(eventId) {
        edit.calendarForm = calendarForm
        if (edit.load(eventId))
            confirmation.open()
    }

    title: "编辑任务"
    preferredWidth: 440
    closeOnAccept: false
    onAcceptClicked: if (edit.save()) accept()

    EventEditModel { id: edit }
    DateTimePicker { id: picker; owner: dialog }

    AppTextField {
        objectName: "titleField"
        width: parent.width
        label: "任务标题"
        text: edit.title
        onTextEdited: edit.title = text
    }

    AppTextField {
        objectName: "locationField"
        width: parent.width
        label: "地点"
        text: edit.location
        onTextEdited: edit.location = text
    }

    Text {
        objectName: "deadlineLine"
        visible: edit.deadlineText !== ""
        text: edit.deadlineText
        font.pixelSize: 14
        color: AppTheme.onSurfaceVariant
    }

    AppCheckBox {
        objectName: "importantBox"
        text: "重要"
        checked: edit.important
        onToggled: edit.important = checked
    }

    AppCheckBox {
        objectName: "urgentBox"
        text: "紧急"
        checked: edit.urgent
        onToggled: edit.urgent = checked
    }

    TimePickRow {
        objectName: "startRow"
        width: parent.width
        iconName: "calendar_month"
        text: edit.startText
        onClicked: {
            if (edit.timeOnly)
                picker.pickTime(edit.startPickInitial(), t => edit.pickStart(t))
            else
                picker.pick(edit.startPickInitial(), edit.firstPickDay, edit.lastPickDay,
                            t => edit.pickStart(t))
        }
    }

    TimePickRow {
        objectName: "endRow"
        width: parent.width
        iconName: "access_time_filled"
        text: edit.endText
        onClicked: {
            if (edit.timeOnly)
                picker.pickTime(edit.endPickInitial(), t => edit.pickEnd(t))
            else
                picker.pick(edit.endPickInitial(), edit.firstPickDay, edit.lastPickDay,
                            t => edit.pickEnd(t))
        }
    }

    footer: Item {
        implicitHeight: actions.implicitHeight + 32
        TextButton {
            objectName: "deleteButton"
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            destructive: true
            text: "删除"
            onClicked: confirmation.open()
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            TextButton {
                objectName: "rejectButton"
                text: "取消"
                onClicked: dialog.reject()
            }
            FilledButton {
                objectName: "acceptButton"
                text: "保存"
                onClicked: dialog.requestAccept()
            }
        }
    }

    AppDialog {
        id: confirmation
        // The editor's overlay: the confirmation also opens on its own, while the editor is
        // closed and so in no window.
        parent: dialog.parent
        title: "删除任务"
        acceptText: "删除"
        destructive: true
        onAccepted: {
            edit.deleteEvent()
            dialog.close()
        }

        Text {
            width: parent.width
            text: "确定要删除这个任务吗？"
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppTheme.onSurfaceVariant
        }
    }
}
