import QtQuick
import Orvelle

// Renames a habit and sets its default daily times; the stored dates stay on its first day.
AppDialog {
    id: dialog

    readonly property alias model: habit
    readonly property alias picker: picker

    function openFor(habitId) {
        if (habit.load(habitId))
            open()
    }

    title: "编辑长期计划"
    acceptText: "保存"
    closeOnAccept: false
    onAcceptClicked: if (habit.save()) accept()

    HabitEditModel { id: habit }
    DateTimePicker { id: picker; owner: dialog }

    AppTextField {
        objectName: "nameField"
        width: parent.width
        label: "计划名称"
        text: habit.title
        onTextEdited: habit.title = text
    }

    Text {
        text: "默认每日时间 (从今日起生效)"
        font.pixelSize: 12
        color: AppTheme.outline
    }

    PickRow {
        objectName: "startRow"
        width: parent.width
        iconName: "schedule"
        text: habit.startText
        onClicked: picker.pickTime(habit.startPickInitial(), t => habit.pickStart(t))
    }

    PickRow {
        objectName: "endRow"
        width: parent.width
        iconName: "access_time_filled"
        text: habit.endText
        onClicked: picker.pickTime(habit.endPickInitial(), t => habit.pickEnd(t))
    }
}
