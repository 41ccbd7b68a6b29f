import QtQuick
import Orvelle

// "AI 设置": the endpoint's base URL and the API key. The key is masked and goes only to the
// desktop's secret store; without one it is kept for this run only, and the dialog says so. A
// save closes the dialog once the store has taken the key; when it has not, the dialog stays to
// say so until the user has read it.
AppDialog {
    id: dialog

    property string errorText
    property bool keptForThisRunOnly: false

    title: "AI 设置"
    acceptText: keptForThisRunOnly ? "知道了" : "保存"
    rejectText: keptForThisRunOnly ? "" : "取消"
    acceptEnabled: !AiSettingsModel.saving
    closeOnAccept: false

    onAboutToShow: {
        baseUrlField.text = AiSettingsModel.baseUrl
        apiKeyField.text = AiSettingsModel.apiKey
        errorText = ""
        keptForThisRunOnly = false
    }
    onAcceptClicked: {
        if (keptForThisRunOnly) {
            accept()
            return
        }
        errorText = AiSettingsModel.save(baseUrlField.text, apiKeyField.text)
    }

    Connections {
        target: AiSettingsModel
        enabled: dialog.opened
        function onSaved(inSecretStore) {
            if (inSecretStore)
                dialog.accept()
            else
                dialog.keptForThisRunOnly = true
        }
    }

    AppTextField {
        id: baseUrlField
        objectName: "baseUrlField"
        width: parent.width
        enabled: !dialog.keptForThisRunOnly
        label: "服务地址 (Base URL)"
        placeholderText: "https://"
        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
    }
    AppTextField {
        id: apiKeyField
        objectName: "apiKeyField"
        width: parent.width
        enabled: !dialog.keptForThisRunOnly
        label: "API Key"
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
    }
    Text {
        objectName: "keyStorageNote"
        width: parent.width
        wrapMode: Text.Wrap
        font.pixelSize: 12
        // Just saved where it does not last: the one thing the user must not miss.
        font.bold: dialog.keptForThisRunOnly
        color: dialog.keptForThisRunOnly ? AppTheme.error : AppTheme.onSurfaceVariant
        text: AiSettingsModel.secretStoreAvailable
              ? "API Key 保存在系统密钥环中，不会写入任何文件。"
              : "未找到系统密钥环：API Key 仅在本次运行期间保留，退出后需要重新填写。"
    }
    Text {
        visible: AiSettingsModel.setByEnvironment
        width: parent.width
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.onSurfaceVariant
        text: "环境变量 ORVELLE_AI_BASE_URL / ORVELLE_API_KEY 已设置，它们优先于这里保存的值。"
    }
    Text {
        objectName: "settingsError"
        visible: dialog.errorText !== ""
        width: parent.width
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.error
        text: dialog.errorText
    }
}
