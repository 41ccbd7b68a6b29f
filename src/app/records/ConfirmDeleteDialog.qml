import QtQuick
import Orvelle

// The second step of every deletion: "取消", or a red "删除" that runs the deletion asked for.
AppDialog {
    id: dialog

    property string text
    property var deletion: null

    function ask(title, text, deletion) {
        dialog.title = title
        dialog.text = text
        dialog.deletion = deletion
        open()
    }

    acceptText: "删除"
    destructive: true
    onAcceptClicked: if (deletion) deletion()

    Text {
        width: parent.width
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppTheme.onSurfaceVariant
    }
}
