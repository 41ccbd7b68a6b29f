import QtQuick
import QtQuick.Controls
import Qt.labs.platform as Platform
import Orvelle

// "导出" and "导入" behind one button: the platform's file dialog picks the file, the snack bar
// says how many events were written or read, or why a file was refused; after an import it
// offers "撤销". The dialogs fall back to the widget dialog where the desktop offers none; Qt
// Quick's own one cannot save to a new name.
IconButton {
    id: button

    required property SnackBarHost snackBar
    readonly property alias model: model
    readonly property alias menu: menu
    readonly property alias exportDialog: exportDialog
    readonly property alias importDialog: importDialog

    objectName: "planFileButton"
    iconName: "import_export"
    toolTipText: "导出 / 导入"
    enabled: !model.busy
    onClicked: menu.popup(button, 0, button.height)

    PlanFileModel {
        id: model
        onFinished: (message, undoable) => button.snackBar.show(
                        message, button.snackBar.standardDuration, undoable ? "撤销" : "",
                        () => PlanHistory.undo())
    }

    Menu {
        id: menu
        MenuItem {
            objectName: "exportItem"
            text: "导出"
            onTriggered: exportDialog.open()
        }
        MenuItem {
            objectName: "importItem"
            text: "导入"
            onTriggered: importDialog.open()
        }
    }

    Platform.FileDialog {
        id: exportDialog
        title: "导出"
        fileMode: Platform.FileDialog.SaveFile
        folder: model.folder
        nameFilters: ["iCalendar (*.ics)", "CSV (*.csv)"]
        defaultSuffix: selectedNameFilter.index === 1 ? "csv" : "ics"
        onAccepted: model.exportTo(file, selectedNameFilter.index === 1 ? PlanFileModel.Csv
                                                                        : PlanFileModel.Ics)
    }

    Platform.FileDialog {
        id: importDialog
        title: "导入"
        fileMode: Platform.FileDialog.OpenFile
        folder: model.folder
        nameFilters: ["iCalendar (*.ics)"]
        onAccepted: model.importFrom(file)
    }
}
