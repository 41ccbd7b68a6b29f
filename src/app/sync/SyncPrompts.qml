import QtQuick
import Orvelle

// What a sync asks of the user from any tab: whether events the server no longer has go.
Item {
    id: prompts

    PopupSlot {
        id: deletionsSlot
        sourceComponent: SyncDeletionsDialog {}
    }

    Connections {
        target: AppSync
        function onDeletionsNeedConsent() {
            (deletionsSlot.instance() as SyncDeletionsDialog).open()
        }
    }
}
