pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvelle

// The AI planning tab: a chat with the model whose replies may propose events to add. The
// conversation lives in AiPlanningModel and goes when the tab is left.
Rectangle {
    id: screen

    color: AppTheme.background

    readonly property var suggestions: ["帮我规划明天的行程", "拆解\"准备周报\"的任务", "这周末怎么安排比较轻松？"]

    function sendMessage() {
        if (conversation.sendMessage(input.text))
            input.text = ""
    }

    function sendSuggestion(text) {
        input.text = text
        sendMessage()
    }

    AiPlanningModel {
        id: conversation
        settings: AiSettingsModel
        onSettingsRequired: text => {
            input.text = text
            settingsDialog.open()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                text: "AI 智能规划"
                font.pixelSize: 20
                font.bold: true
                color: AppTheme.onBackground
            }
            Item { Layout.fillWidth: true }
            Text {
                text: "模型: "
                font.pixelSize: 12
                color: AppTheme.outline
            }
            ComboBox {
                id: modelPicker
                objectName: "modelPicker"
                Accessible.name: "模型"
                flat: true
                font.pixelSize: 12
                Material.foreground: AppTheme.primary
                implicitContentWidthPolicy: ComboBox.WidestText
                model: conversation.modelChoices
                textRole: "text"
                valueRole: "value"
                // Set once the entries exist; a binding would read an empty list.
                Component.onCompleted: currentIndex = indexOfValue(conversation.model)
                onActivated: conversation.model = currentValue
            }
            IconButton {
                objectName: "settingsButton"
                iconName: "settings"
                toolTipText: "AI 设置"
                onClicked: settingsDialog.open()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "welcome"
                visible: conversation.count === 0
                anchors.centerIn: parent
                width: parent.width
                spacing: 12

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "smart_toy"
                    size: 64
                    color: AppTheme.primary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "我是您的智能日程助手"
                    font.pixelSize: 18
                    font.bold: true
                    color: AppTheme.onBackground
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "您可以试着问我："
                    font.pixelSize: 14
                    color: AppTheme.onSurfaceVariant
                }
                Flow {
                    id: chips
                    // As wide as the chips need, so the rows sit in the middle.
                    readonly property real chipsWidth: {
                        let total = 0
                        for (let i = 0; i < chipRepeater.count; ++i)
                            total += chipRepeater.itemAt(i).implicitWidth + spacing
                        return total - spacing
                    }
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, chipsWidth)
                    spacing: 8

                    Repeater {
                        id: chipRepeater
                        model: screen.suggestions
                        Chip {
                            required property string modelData
                            objectName: "suggestion"
                            checkable: false
                            text: modelData
                            onClicked: screen.sendSuggestion(modelData)
                        }
                    }
                }
            }

            ListView {
                id: messages
                objectName: "messages"
                visible: conversation.count > 0
                anchors.fill: parent
                clip: true
                spacing: 12
                model: conversation
                ScrollBar.vertical: ScrollBar {}
                delegate: MessageBubble {
                    width: messages.width
                    maxBubbleWidth: screen.Window.width * 0.75
                    onAddRequested: row => {
                        conversation.prepareConfirmation(row)
                        confirmDialog.open()
                    }
                }
            }
        }

        BusyIndicator {
            objectName: "loadingIndicator"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            visible: conversation.loading
            running: visible
            Material.accent: AppTheme.primary
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppTextField {
                id: input
                objectName: "messageInput"
                Layout.fillWidth: true
                // The field draws no placeholder of its own; its label is the hint.
                label: "输入您的规划需求..."
                onAccepted: screen.sendMessage()
            }
            IconButton {
                objectName: "sendButton"
                iconName: "send"
                iconColor: AppTheme.primary
                toolTipText: "发送"
                onClicked: screen.sendMessage()
            }
        }
    }

    ProposalConfirmationDialog {
        id: confirmDialog
        objectName: "confirmDialog"
        proposals: conversation.confirmation
        onConfirmed: added => snackBar.show("已添加 " + added + " 个日程", snackBar.shortDuration,
                                            added > 0 ? "撤销" : "", () => PlanHistory.undo())
    }

    AiSettingsDialog {
        id: settingsDialog
        objectName: "settingsDialog"
    }

    // Over the conversation, clear of the message field.
    SnackBarHost {
        id: snackBar
        objectName: "snackBar"
        area: messages
    }
}
