pragma ComponentBehavior: Bound

import QtQuick
import Orvelle

// The home view's keyboard shortcuts, with their keys from KeyboardShortcuts: the tabs, the add
// dialog, the quick-input bar, the day of the board, calendar and timeline, and the sheet that
// lists them all. A modal dialog blocks them while it is open. The home view chooses the tab.
Item {
    id: shortcuts

    required property int currentIndex
    // The quick-input bar, or null under the tabs without it.
    required property SmartInputBar inputBar
    // Each made when first opened, null before.
    readonly property AddEventDialog addDialog: addDialogSlot.item as AddEventDialog
    readonly property ShortcutSheet sheet: sheetSlot.item as ShortcutSheet
    readonly property bool dayKeysEnabled: currentIndex <= 2

    signal tabRequested(int index)

    // The bar is only under the first three tabs; from the others the board is shown first.
    function focusInputBar() {
        if (!inputBar)
            tabRequested(0)
        inputBar.activated = true
        inputBar.entry.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    function openAddDialog() {
        (addDialogSlot.instance() as AddEventDialog).open()
    }
    function openSheet() {
        (sheetSlot.instance() as ShortcutSheet).open()
    }

    function stepDay(days) {
        SelectedDateProvider.value = Days.addDays(SelectedDateProvider.value, days)
    }

    Repeater {
        model: 5
        Item {
            id: tabKey
            required property int index
            Shortcut {
                sequences: KeyboardShortcuts.sequences("tab" + (tabKey.index + 1))
                onActivated: shortcuts.tabRequested(tabKey.index)
            }
        }
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("addEvent")
        onActivated: shortcuts.openAddDialog()
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("focusInput")
        onActivated: shortcuts.focusInputBar()
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("previousDay")
        enabled: shortcuts.dayKeysEnabled
        onActivated: shortcuts.stepDay(-1)
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("nextDay")
        enabled: shortcuts.dayKeysEnabled
        onActivated: shortcuts.stepDay(1)
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("today")
        enabled: shortcuts.dayKeysEnabled
        onActivated: SelectedDateProvider.selectToday()
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("shortcuts")
        onActivated: shortcuts.openSheet()
    }

    PopupSlot {
        id: addDialogSlot
        sourceComponent: AddEventDialog {
            objectName: "shortcutAddDialog"
        }
    }
    PopupSlot {
        id: sheetSlot
        sourceComponent: ShortcutSheet {
            objectName: "shortcutSheet"
        }
    }
}
