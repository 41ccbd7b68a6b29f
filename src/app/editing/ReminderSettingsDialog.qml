pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvelle

// The four reminder rules, changed in place: every switch and choice goes to the reminder
// settings at once, so there is nothing to save and "关闭" only closes.
AppDialog {
    id: dialog

    title: "提醒设置"
    // Content 420 wide inside the dialog's 24 + 24 padding.
    preferredWidth: 420 + leftPadding + rightPadding
    acceptText: ""
    rejectText: "关闭"

    Repeater {
        objectName: "ruleRows"
        model: ReminderSettingsModel { id: rules }

        delegate: Card {
            id: card

            required property int index
            required property string label
            required property bool reminderEnabled
            required property var choices
            required property int choiceIndex

            objectName: "rule_" + index
            width: parent ? parent.width : 420
            padding: 12
            color: AppTheme.surfaceContainerLow

            ColumnLayout {
                width: parent.width
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: card.label
                        font.pixelSize: 15
                        font.bold: true
                        color: AppTheme.onSurface
                    }
                    Switch {
                        objectName: "enabledSwitch"
                        checked: card.reminderEnabled
                        onToggled: rules.setReminderEnabled(card.index, checked)
                    }
                }

                RowLayout {
                    spacing: 8
                    Text {
                        text: "提前"
                        font.pixelSize: 14
                        color: AppTheme.onSurfaceVariant
                    }
                    ComboBox {
                        objectName: "leadTimeBox"
                        Layout.preferredWidth: 140
                        enabled: card.reminderEnabled
                        model: card.choices
                        currentIndex: card.choiceIndex
                        onActivated: choice => rules.chooseLeadTime(card.index, choice)
                    }
                    Text {
                        text: "提醒"
                        font.pixelSize: 14
                        color: AppTheme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
