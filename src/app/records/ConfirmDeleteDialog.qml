import QtQuick
import Orvelle

// The second step of every deletion: "取消", or a red "删除" that confirms deleting the event
// asked about.
AppDialog {
    id: dialog

    property string text
    property string eventId

    signal confirmed(string eventId)

    function ask(title, text, eventId) {
        dialog.title = title
        dialog.text = text
        dialog.eventId = eventId
        open()
    }

    acceptText: "删除"
    destructive: true
    onAcceptClicked: confirmed(eventId)

    Text {
        width: parent.width
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppTheme.onSurfaceVariant
    }
}
