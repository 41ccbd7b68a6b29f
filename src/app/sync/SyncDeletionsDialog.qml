import QtQuick
import QtQuick.Controls
import Orvelle

// Asked when a sync stopped because the server no longer has all or most of the events here:
// "保留本地" sends them to the server again, "同步删除" deletes them here (the 同步 dialog can
// bring them back); "稍后" leaves everything as it is and the question stands.
AppDialog {
    id: dialog
    objectName: "syncDeletionsDialog"

    title: "服务器上的事件不见了"
    preferredWidth: 440
    acceptText: "保留本地"
    // Enter keeps the events: deleting takes a deliberate Tab or click.
    initialFocusItem: flickable
    rejectText: "稍后"
    onAcceptClicked: AppSync.keepLocalEvents()

    Text {
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: AppTheme.onSurface
        text: "同步服务器上已没有本机的 %1 项事件。这可能是在别处删除的，也可能是服务器出了问题。"
              .arg(AppSync.pendingDeletions)
              + "本次同步没有删除任何内容。"
    }
    Text {
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: AppTheme.onSurfaceVariant
        text: "「保留本地」把这些事件重新上传到服务器；「同步删除」在本机也删除它们，"
              + "之后仍可在「同步」中的「最近由同步删除」里恢复。"
    }
    TextButton {
        objectName: "applyDeletionsButton"
        anchors.right: parent.right
        destructive: true
        text: "同步删除"
        onClicked: {
            AppSync.applyServerDeletions()
            dialog.close()
        }
    }
}
