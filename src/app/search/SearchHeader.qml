import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Orvelle

// The band above every tab with the search button; Ctrl+F opens the search as well. A choice
// selects the event's day, asks for the board (or the records tab for a completed event) and
// opens the event's editor there.
Rectangle {
    id: header

    // Each made when first opened, null before.
    readonly property SearchSheet sheet: sheetSlot.item as SearchSheet
    readonly property EventEditDialog editDialog: editDialogSlot.item as EventEditDialog

    // The home view switches to the tab; the board is 0, the records tab 4.
    signal tabWanted(int index)

    function openSheet() {
        (sheetSlot.instance() as SearchSheet).open()
    }

    implicitHeight: 52
    color: AppTheme.background

    T.AbstractButton {
        id: button
        objectName: "searchButton"
        anchors.centerIn: parent
        width: Math.min(480, parent.width - 32)
        height: 36
        hoverEnabled: true
        Accessible.name: "搜索事项"
        onClicked: header.openSheet()

        ToolTip.text: "搜索事项 (Ctrl+F)"
        ToolTip.visible: hovered
        ToolTip.delay: 500

        background: Rectangle {
            radius: height / 2
            color: AppTheme.withAlpha(AppTheme.surfaceContainerHighest, button.hovered ? 0.8 : 0.5)
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.outline, 0.2)
        }
        contentItem: Item {
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 20
                    color: AppTheme.onSurfaceVariant
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "搜索事项"
                    font.pixelSize: 14
                    color: AppTheme.onSurfaceVariant
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 14
                text: "Ctrl+F"
                font.pixelSize: 12
                color: AppTheme.withAlpha(AppTheme.onSurfaceVariant, 0.7)
            }
        }
    }

    Shortcut {
        sequences: KeyboardShortcuts.sequences("search")
        context: Qt.ApplicationShortcut
        onActivated: header.openSheet()
    }

    PopupSlot {
        id: sheetSlot
        sourceComponent: SearchSheet {
            objectName: "searchSheet"
            onChosen: (eventId, day, completed) => {
                SelectedDateProvider.value = day
                header.tabWanted(completed ? 4 : 0)
                const editor = editDialogSlot.instance() as EventEditDialog
                editor.openFor(eventId)
            }
        }
    }

    PopupSlot {
        id: editDialogSlot
        sourceComponent: EventEditDialog {
            objectName: "searchEditDialog"
        }
    }
}
