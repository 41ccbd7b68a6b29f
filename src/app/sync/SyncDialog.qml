import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvelle

// "同步": the CalDAV server, user and password, the task list (found by "连接"), on/off,
// "立即同步" and the status line; the question about events the server no longer has while it
// stands, and "最近由同步删除" with each event a sync deleted here and "恢复". The password goes only to the secret store; its field is
// emptied whenever the dialog closes, so nothing here keeps it.
AppDialog {
    id: dialog
    objectName: "syncDialog"

    property string errorText
    // The chosen entry of AppSync.taskListNames, -1 while the stored list stays.
    property int listIndex: -1

    title: "同步"
    preferredWidth: 460
    acceptText: "保存"
    acceptEnabled: !AppSync.busy && serverField.text !== "" && userField.text !== ""
                   && (listIndex >= 0 || AppSync.isSetUp)
    closeOnAccept: false

    onAboutToShow: {
        serverField.text = AppSync.server
        userField.text = AppSync.user
        passwordField.text = ""
        enabledSwitch.checked = AppSync.enabled || !AppSync.isSetUp
        listIndex = -1
        errorText = ""
        AppSync.refreshRemovedEvents()
    }
    onClosed: passwordField.text = ""
    onAcceptClicked: {
        errorText = ""
        AppSync.save(serverField.text, userField.text, passwordField.text, listIndex,
                     enabledSwitch.checked)
    }

    Connections {
        target: AppSync
        enabled: dialog.opened
        function onSaved() { dialog.accept() }
        function onFailed(reason) { dialog.errorText = reason }
        function onTaskListsChanged() { dialog.listIndex = AppSync.suggestedListIndex }
    }

    AppTextField {
        id: serverField
        objectName: "serverField"
        width: parent.width
        label: "服务器地址"
        placeholderText: "https://"
        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
    }
    AppTextField {
        id: userField
        objectName: "userField"
        width: parent.width
        label: "用户名"
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
    }
    AppTextField {
        id: passwordField
        objectName: "passwordField"
        width: parent.width
        label: "密码"
        placeholderText: "留空则使用密钥环中已保存的密码"
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
    }
    RowLayout {
        width: parent.width
        spacing: 8
        ComboBox {
            id: listBox
            objectName: "listBox"
            Layout.fillWidth: true
            enabled: AppSync.taskListNames.length > 0 && dialog.listIndex >= 0
            model: dialog.listIndex >= 0 ? AppSync.taskListNames
                                         : [AppSync.isSetUp ? AppSync.listName : "任务列表：请先连接"]
            currentIndex: Math.max(dialog.listIndex, 0)
            onActivated: index => dialog.listIndex = index
            // The names come from the server: shown as plain text, never as markup.
            delegate: ItemDelegate {
                id: listEntry
                required property int index
                required property string modelData
                width: ListView.view ? ListView.view.width : implicitWidth
                highlighted: ListView.isCurrentItem
                contentItem: Text {
                    text: listEntry.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    color: AppTheme.onSurface
                }
            }
        }
        TextButton {
            objectName: "connectButton"
            text: "连接"
            enabled: !AppSync.busy && serverField.text !== "" && userField.text !== ""
            onClicked: {
                dialog.errorText = ""
                AppSync.connectServer(serverField.text, userField.text, passwordField.text)
            }
        }
    }
    RowLayout {
        width: parent.width
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: "开启同步"
            font.pixelSize: 14
            color: AppTheme.onSurface
        }
        Switch {
            id: enabledSwitch
            objectName: "enabledSwitch"
        }
    }
    RowLayout {
        width: parent.width
        spacing: 8
        Text {
            objectName: "syncStatus"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppTheme.onSurfaceVariant
            text: AppSync.busy ? "正在连接…" : AppSync.status
        }
        TextButton {
            objectName: "syncNowButton"
            text: "立即同步"
            enabled: AppSync.enabled && AppSync.isSetUp
            onClicked: AppSync.syncNow()
        }
    }
    Column {
        objectName: "pendingDeletions"
        visible: AppSync.pendingDeletions > 0
        width: parent.width
        spacing: 4
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: AppTheme.error
            text: "服务器上已没有本机的 %1 项事件，尚未删除。".arg(AppSync.pendingDeletions)
        }
        Row {
            spacing: 8
            TextButton {
                objectName: "keepLocalButton"
                text: "保留本地"
                onClicked: AppSync.keepLocalEvents()
            }
            TextButton {
                objectName: "applyDeletionsButton"
                destructive: true
                text: "同步删除"
                onClicked: AppSync.applyServerDeletions()
            }
        }
    }
    Text {
        visible: AppSync.removedEvents.length > 0
        width: parent.width
        font.pixelSize: 14
        color: AppTheme.onSurface
        text: "最近由同步删除"
    }
    Repeater {
        objectName: "removedEvents"
        model: AppSync.removedEvents
        delegate: RowLayout {
            id: removedRow
            required property var modelData
            width: parent ? parent.width : 0
            spacing: 8
            Text {
                Layout.fillWidth: true
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: AppTheme.onSurface
                text: removedRow.modelData.title
            }
            Text {
                font.pixelSize: 12
                color: AppTheme.onSurfaceVariant
                text: removedRow.modelData.removedAt
            }
            TextButton {
                text: "恢复"
                Accessible.name: "恢复「%1」".arg(removedRow.modelData.title)
                onClicked: AppSync.restoreRemoved(removedRow.modelData.id)
            }
        }
    }
    Text {
        width: parent.width
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.onSurfaceVariant
        text: "密码只保存在系统密钥环中。除本机地址外，服务器地址须使用 https。"
    }
    Text {
        objectName: "syncError"
        visible: dialog.errorText !== ""
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: AppTheme.error
        text: dialog.errorText
    }
}
