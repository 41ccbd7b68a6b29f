import QtQuick
import QtTest
import Orvelle
import OrvelleTest

// A board card by keyboard: Tab reaches it, Enter opens it, Space toggles it, Delete asks first.
Item {
    id: root
    width: 1200
    height: 900

    Component {
        id: screenComponent
        QuadrantScreen {
            width: root.width
            height: root.height
        }
    }

    TestCase {
        name: "QuadrantCardKeys"
        when: windowShown

        property var screen
        property string firstId
        property string secondId

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 30)
            QmlTestFixture.reset()
            firstId = QmlTestFixture.addEvent({ title: "甲", isImportant: true, isUrgent: true, sortOrder: 0 })
            secondId = QmlTestFixture.addEvent({ title: "乙", isImportant: true, isUrgent: true, sortOrder: 1 })
            screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            waitForRendering(screen)
        }

        function cardOf(title) {
            let found = null
            tryVerify(() => (found = findChild(screen, "card_" + title)) !== null, 3000, title)
            return found
        }

        function focusSecondCard() {
            cardOf("甲").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(cardOf("乙").activeFocus, "Tab goes from card to card")
        }

        function test_enterOpensTheFocusedCard() {
            focusSecondCard()
            keyClick(Qt.Key_Return)
            const editor = findChild(screen, "editDialog")
            tryVerify(() => editor.opened)
            compare(editor.model.title, "乙")
            verify(findChild(editor.contentItem, "titleField").activeFocus)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !editor.visible)
        }

        function test_spaceTogglesTheFocusedCard() {
            focusSecondCard()
            keyClick(Qt.Key_Space)
            QmlTestFixture.flush()
            verify(QmlTestFixture.event(secondId).isCompleted)
            verify(!QmlTestFixture.event(firstId).isCompleted)
            tryVerify(() => cardOf("乙").activeFocus, 3000, "the card keeps the focus")
            keyClick(Qt.Key_Space)
            QmlTestFixture.flush()
            verify(!QmlTestFixture.event(secondId).isCompleted)
        }

        function test_deleteAsksBeforeDeleting() {
            focusSecondCard()
            keyClick(Qt.Key_Delete)
            const confirmation = findChild(screen, "editDialog").deleteConfirmation
            tryVerify(() => confirmation.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !confirmation.visible)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 2)

            cardOf("乙").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Delete)
            tryVerify(() => confirmation.opened)
            keyClick(Qt.Key_Return)
            tryVerify(() => !confirmation.visible)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 1)
            compare(QmlTestFixture.event(secondId), {})
        }

        function test_focusReturnsToTheCardItCameFrom_data() {
            return [
                { tag: "editor cancelled", open: Qt.Key_Return, close: Qt.Key_Escape },
                // The save makes the cards anew.
                { tag: "editor saved", open: Qt.Key_Return, close: Qt.Key_Return },
                { tag: "deletion cancelled", open: Qt.Key_Delete, close: Qt.Key_Escape }
            ]
        }

        function test_focusReturnsToTheCardItCameFrom(data) {
            focusSecondCard()
            keyClick(data.open)
            const editor = findChild(screen, "editDialog")
            const dialog = data.open === Qt.Key_Delete ? editor.deleteConfirmation : editor
            tryVerify(() => dialog.opened)
            verify(!cardOf("乙").activeFocus)
            keyClick(data.close)
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            tryVerify(() => cardOf("乙").activeFocus, 3000)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(cardOf("甲").activeFocus, "Tab order goes on from the card")
        }

        function test_aDeletedCardLeavesTheFocusToItsList() {
            focusSecondCard()
            const list = cardOf("乙").ListView.view
            keyClick(Qt.Key_Delete)
            const confirmation = findChild(screen, "editDialog").deleteConfirmation
            tryVerify(() => confirmation.opened)
            keyClick(Qt.Key_Return)
            tryVerify(() => !confirmation.visible)
            QmlTestFixture.flush()
            tryVerify(() => list.activeFocus)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(cardOf("甲").activeFocus, "Shift+Tab goes back into the list")
        }
    }
}
