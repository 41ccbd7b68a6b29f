pragma ComponentBehavior: Bound

import QtQuick
import Orvelle

// "键盘快捷键": every key the app answers to, by section, as KeyboardShortcuts lists them.
AppDialog {
    id: sheet

    title: "键盘快捷键"
    preferredWidth: 520
    acceptText: ""
    rejectText: "关闭"

    Repeater {
        model: KeyboardShortcuts.groups

        Column {
            id: group
            required property var modelData
            width: parent ? parent.width : 0
            spacing: 4

            Text {
                text: group.modelData.title
                topPadding: 8
                bottomPadding: 4
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: AppTheme.primary
            }
            Repeater {
                model: group.modelData.rows

                Item {
                    id: row
                    required property var modelData
                    // "撤销：Ctrl+Z", as a screen reader reads the row.
                    readonly property string label: modelData.text + "：" + modelData.keys.join(" / ")
                    objectName: "shortcutRow"
                    width: group.width
                    height: 32
                    Accessible.role: Accessible.StaticText
                    Accessible.name: label

                    Text {
                        anchors.left: parent.left
                        anchors.right: keys.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.text
                        font.pixelSize: 14
                        elide: Text.ElideRight
                        color: AppTheme.onSurface
                    }
                    Row {
                        id: keys
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Repeater {
                            model: row.modelData.keys
                            Rectangle {
                                id: cap
                                required property string modelData
                                width: Math.max(capText.implicitWidth + 16, 28)
                                height: 26
                                radius: 6
                                color: AppTheme.surfaceContainerHighest
                                border.width: 1
                                border.color: AppTheme.outlineVariant
                                Text {
                                    id: capText
                                    anchors.centerIn: parent
                                    text: cap.modelData
                                    font.pixelSize: 13
                                    color: AppTheme.onSurface
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
