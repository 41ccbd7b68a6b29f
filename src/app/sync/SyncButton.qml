import QtQuick
import Orvelle

// The board's "同步" button; its dialog is made on the first click.
IconButton {
    id: button

    objectName: "syncButton"
    iconName: "sync"
    toolTipText: "同步"
    onClicked: (dialogSlot.instance() as SyncDialog).open()

    PopupSlot {
        id: dialogSlot
        sourceComponent: SyncDialog {}
    }
}
