import QtQuick
import QtTest
import Orvelle
import OrvelleTest
import OrvelleAiTest

Item {
    id: root
    width: 900
    height: 800

    ScriptedAiServer {
        id: server
    }

    Component {
        id: screenComponent
        AIPlanningScreen {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "AIPlanningScreen"
        when: windowShown

        readonly property var reply: [
            "好的，这是明天的安排：\n\n- **上午** 写周报\n- **下午** 团队例会\n\n",
            "```json\n[{\"title\": \"写周报\", \"startTime\": \"2025-03-11 09:00\", \"endTime\": \"2025-03-11 10:30\", \"isImportant\": true},\n",
            " {\"title\": \"团队例会\", \"startTime\": \"2025-03-11 14:00\", \"endTime\": \"2025-03-11 15:00\", \"isUrgent\": true},\n {\"title\": \"健身\"}]\n",
            "```"
        ]

        function initTestCase() {
            // Before the first screen creates the app's AI settings.
            server.useForAiSettings()
        }

        function init() {
            QmlTestFixture.reset()
            server.pieces = reply
            server.gap = 20
        }

        function itemsNamed(parent, name) {
            let found = []
            if (!parent || parent.children === undefined)
                return found
            for (let i = 0; i < parent.children.length; ++i) {
                const child = parent.children[i]
                if (child.objectName === name && child.visible)
                    found.push(child)
                found = found.concat(itemsNamed(child, name))
            }
            return found
        }

        function click(item) {
            mouseMove(item, item.width / 2, item.height / 2)
            wait(0)
            mouseClick(item)
        }

        function createScreen() {
            const screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            tryVerify(() => AiSettingsModel.isLoaded)
            return screen
        }

        function test_wholeConversation() {
            server.gap = 300
            const screen = createScreen()
            verify(findChild(screen, "welcome").visible)
            const chips = itemsNamed(screen, "suggestion")
            compare(chips.length, 3)
            compare(chips[0].text, "帮我规划明天的行程")
            compare(chips[1].text, "拆解\"准备周报\"的任务")
            click(chips[0])

            // The request is on screen at once; the reply grows as the pieces come.
            verify(!findChild(screen, "welcome").visible)
            verify(findChild(screen, "loadingIndicator").visible)
            compare(findChild(screen, "messageInput").text, "")
            tryVerify(() => itemsNamed(screen, "messageText").length === 2)
            const texts = itemsNamed(screen, "messageText")
            compare(texts[0].text, "帮我规划明天的行程")
            tryVerify(() => texts[1].text.indexOf("写周报") >= 0 && findChild(screen, "loadingIndicator").visible)
            // The open block is shown until its closing fence arrives.
            tryVerify(() => texts[1].text.indexOf("2025-03-11 09:00") >= 0, 5000)
            compare(itemsNamed(screen, "proposalCard").length, 0)
            tryVerify(() => !findChild(screen, "loadingIndicator").visible, 10000)
            verify(texts[1].text.indexOf("2025-03-11") < 0)
            verify(server.requestContains(0, "帮我规划明天的行程"))

            const cards = itemsNamed(screen, "proposalCard")
            compare(cards.length, 3)
            const times = itemsNamed(screen, "proposalTime")
            compare(times[0].text, "03-11 09:00 - 10:30")
            compare(times[2].text, "待定 - 待定")

            // The list does not follow the reply; scroll to its button as a user would.
            findChild(screen, "messages").positionViewAtEnd()
            wait(50)
            const addButtons = itemsNamed(screen, "addToPlanButton")
            compare(addButtons.length, 1)
            click(addButtons[0])
            const dialog = findChild(screen, "confirmDialog")
            tryVerify(() => dialog.opened)
            const rows = itemsNamed(dialog.contentItem, "confirmationRow")
            compare(rows.length, 3)
            compare(rows[1].title, "团队例会")
            verify(rows.every(row => row.selected))
            click(rows[1])
            verify(!rows[1].selected)
            click(findChild(dialog.footer, "acceptButton"))
            tryVerify(() => !dialog.visible)

            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 2)
            const snackBar = findChild(screen, "snackBar")
            verify(snackBar.showing)
            compare(snackBar.text, "已添加 2 个日程")
        }

        function test_blankRequestSendsNothing() {
            const screen = createScreen()
            const input = findChild(screen, "messageInput")
            input.text = "   "
            click(findChild(screen, "sendButton"))
            wait(50)
            verify(findChild(screen, "welcome").visible)
            compare(input.text, "   ")
            compare(server.requestCount, 0)
        }

        function test_settingsDialogMasksTheKey() {
            const screen = createScreen()
            click(findChild(screen, "settingsButton"))
            const dialog = findChild(screen, "settingsDialog")
            tryVerify(() => dialog.opened)
            const key = findChild(dialog.contentItem, "apiKeyField")
            compare(key.echoMode, TextInput.Password)
            verify(key.text.length > 0)
            verify(findChild(dialog.contentItem, "baseUrlField").text.indexOf("http://127.0.0.1:") === 0)
            click(findChild(dialog.footer, "rejectButton"))
            tryVerify(() => !dialog.visible)
        }
    }
}
