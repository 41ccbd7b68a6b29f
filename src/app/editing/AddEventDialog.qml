import QtQuick
import QtQuick.Controls
import Orvelle

// Creates one task from a title, the two flags and an optional start and end. Opened without
// arguments; the selected day is read only when "添加" is pressed.
AppDialog {
    id: dialog

    readonly property alias model: add
    readonly property alias picker: picker

    // After "添加" stored the new task.
    signal added(string eventId)

    title: "添加新任务"
    acceptText: "添加"
    preferredWidth: 440
    closeOnAccept: false
    onAboutToShow: add.reset()
    onAcceptClicked: {
        const eventId = add.add()
        if (eventId === "")
            return
        added(eventId)
        accept()
    }

    AddEventModel { id: add }
    DateTimePicker { id: picker; owner: dialog }

    AppTextField {
        objectName: "titleField"
        width: parent.width
        label: "任务标题"
        text: add.title
        onTextEdited: add.title = text
    }

    AppCheckBox {
        objectName: "importantBox"
        text: "重要"
        checked: add.important
        onToggled: add.important = checked
    }

    AppCheckBox {
        objectName: "urgentBox"
        text: "紧急"
        checked: add.urgent
        onToggled: add.urgent = checked
    }

    TimePickRow {
        objectName: "startRow"
        width: parent.width
        iconName: "calendar_month"
        iconAtEnd: true
        text: add.startText
        onClicked: picker.pick(add.startPickInitial(), add.firstPickDay, add.lastPickDay,
                               t => add.pickStart(t))
    }

    TimePickRow {
        objectName: "endRow"
        width: parent.width
        iconName: "access_time_filled"
        iconAtEnd: true
        text: add.endText
        onClicked: picker.pick(add.endPickInitial(), add.firstPickDay, add.lastPickDay,
                               t => add.pickEnd(t))
    }
}
