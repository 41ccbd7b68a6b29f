import QtQuick
import Orvelle

// Undo and redo from every tab: Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y, and a snack bar that names
// each change with "撤销" while it shows. A focused text field keeps these keys for its own text.
Item {
    id: controls

    readonly property alias snackBar: snackBar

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
            snackBar.show(text, snackBar.standardDuration, "撤销", () => PlanHistory.undo())
        }
        function onUndone(text) {
            snackBar.show("已撤销", snackBar.standardDuration, "重做", () => PlanHistory.redo())
        }
        function onRedone(text) {
            snackBar.show("已重做", snackBar.standardDuration, "撤销", () => PlanHistory.undo())
        }
        function onRefused(title, undoing) {
            snackBar.show((undoing ? "无法撤销" : "无法重做") + "：「" + title + "」已在别处更改（如同步）",
                          snackBar.standardDuration)
        }
    }

    SnackBarHost {
        id: snackBar
        objectName: "undoSnackBar"
    }
}
