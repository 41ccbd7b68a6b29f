import QtQuick
import QtTest
import Orvelle

// Runs against a chosen secret store (tests/services/run_with_secret_store.sh); each CTest entry
// runs the function that fits its store.
Item {
    id: root
    width: 900
    height: 800

    Component { id: settingsDialog; AiSettingsDialog {} }

    TestCase {
        name: "AiSettingsDialog"
        when: windowShown

        readonly property string key: "sk-abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv"
        readonly property string inSecretStore: "API Key 保存在系统密钥环中，不会写入任何文件。"
        readonly property string thisRunOnly: "未找到系统密钥环：API Key 仅在本次运行期间保留，退出后需要重新填写。"

        function openDialog() {
            tryVerify(() => AiSettingsModel.isLoaded)
            const dialog = createTemporaryObject(settingsDialog, root)
            dialog.open()
            tryVerify(() => dialog.opened)
            return dialog
        }

        function child(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }

        function save(dialog) {
            child(dialog, "baseUrlField").text = "https://llm.example.net"
            child(dialog, "apiKeyField").text = key
            mouseClick(child(dialog, "acceptButton"))
        }

        // No secret store, or one that refuses the key: the dialog says where the key went when it
        // is saved, not only when it is opened again.
        function test_saysTheKeyIsKeptForThisRunOnly() {
            const dialog = openDialog()
            save(dialog)
            tryCompare(child(dialog, "acceptButton"), "text", "知道了", 10000)
            verify(dialog.visible)
            compare(child(dialog, "keyStorageNote").text, thisRunOnly)
            verify(!child(dialog, "rejectButton").visible)
            verify(!child(dialog, "apiKeyField").enabled)
            compare(AiSettingsModel.apiKey, key) // in use for this run

            mouseClick(child(dialog, "acceptButton"))
            tryVerify(() => !dialog.visible)
            const reopened = openDialog()
            compare(child(reopened, "keyStorageNote").text, thisRunOnly)
            compare(child(reopened, "acceptButton").text, "保存")
            compare(child(reopened, "apiKeyField").text, key)
        }

        function test_closesOnceTheKeyIsInTheSecretStore() {
            const dialog = openDialog()
            compare(child(dialog, "keyStorageNote").text, inSecretStore)
            save(dialog)
            tryVerify(() => !dialog.visible, 10000)
            verify(!AiSettingsModel.saving)
            verify(AiSettingsModel.secretStoreAvailable)
            compare(AiSettingsModel.apiKey, key)
        }
    }
}
