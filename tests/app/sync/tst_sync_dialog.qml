import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    id: root
    width: 900
    height: 800

    Component {
        id: screenComponent
        QuadrantScreen { anchors.fill: parent }
    }

    TestCase {
        name: "SyncDialog"
        when: windowShown

        function init() {
            QmlTestFixture.reset()
        }

        // The board's button opens the dialog of a folder never set up; a plain-http address
        // of another machine is refused with the reason, and nothing can be saved without a list.
        function test_opensAndRefusesPlainHttpToAnotherMachine() {
            const screen = createTemporaryObject(screenComponent, root)
            waitForRendering(screen)
            mouseClick(findChild(screen, "syncButton"))
            const dialog = findChild(screen, "syncDialog")
            verify(dialog)
            tryVerify(() => dialog.opened)
            compare(dialog.title, "同步")
            compare(findChild(dialog, "syncStatus").text, "本次运行尚未同步")
            verify(!findChild(dialog, "syncNowButton").enabled)

            const server = findChild(dialog, "serverField")
            server.text = "http://192.0.2.1/dav/"
            findChild(dialog, "userField").text = "me"
            findChild(dialog, "passwordField").text = "secret"
            verify(!findChild(dialog, "acceptButton").enabled)
            const connect = findChild(dialog, "connectButton")
            tryVerify(() => connect.enabled)
            mouseClick(connect)
            const error = findChild(dialog, "syncError")
            tryVerify(() => error.visible)
            verify(error.text.indexOf("须使用 https") >= 0, error.text)

            // A task list's name comes from the server and is never read as markup.
            const listBox = findChild(dialog, "listBox")
            const entry = createTemporaryObject(listBox.delegate, root,
                                                { index: 0, modelData: "<img src=\"http://192.0.2.1/x.png\">" })
            compare(entry.contentItem.textFormat, Text.PlainText)
            compare(entry.contentItem.text, "<img src=\"http://192.0.2.1/x.png\">")

            dialog.close()
            tryVerify(() => !dialog.visible)
            compare(findChild(dialog, "passwordField").text, "")
        }
    }
}
