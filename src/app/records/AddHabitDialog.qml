import QtQuick
import Orvelle

// A new habit from its name alone; an empty name is ignored and the dialog stays open.
AppDialog {
    id: dialog

    required property RecordsModel records

    title: "添加长期计划"
    acceptText: "添加"
    closeOnAccept: false
    onAboutToShow: nameField.text = ""
    onAcceptClicked: if (records.addHabit(nameField.text)) accept()

    AppTextField {
        id: nameField
        objectName: "nameField"
        width: parent.width
        label: "计划名称"
        placeholderText: "例如：每天背单词、每周跑步"
    }
}
