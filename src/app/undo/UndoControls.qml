pragma ComponentBehavior: Bound

import QtQuick
import Orvelle

// Undo and redo from every tab: Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y, and a snack bar that names
// each change with "撤销" while it shows. A focused text field keeps these keys for its own text.
Item {
    id: controls

    // Made for the first change it names, null before.
    readonly property SnackBarHost snackBar: snackBarSlot.item as SnackBarHost

    function show(text, actionText, action) {
        const bar = snackBarSlot.instance() as SnackBarHost
        bar.show(text, bar.standardDuration, actionText, action)
    }

    Shortcut {
        sequences: ["Ctrl+Z"]
        context: Qt.ApplicationShortcut
        onActivated: PlanHistory.undo()
    }

    Shortcut {
        sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]
        context: Qt.ApplicationShortcut
        onActivated: PlanHistory.redo()
    }

    Connections {
        target: PlanHistory
        function onRecorded(text) {
            controls.show(text, "撤销", () => PlanHistory.undo())
        }
        function onUndone(text) {
            controls.show("已撤销", "重做", () => PlanHistory.redo())
        }
        function onRedone(text) {
            controls.show("已重做", "撤销", () => PlanHistory.undo())
        }
        function onRefused(title, undoing) {
            controls.show((undoing ? "无法撤销" : "无法重做") + "：「" + title + "」已在别处更改（如同步）")
        }
    }

    PopupSlot {
        id: snackBarSlot
        sourceComponent: SnackBarHost {
            objectName: "undoSnackBar"
            area: controls
        }
    }
}
