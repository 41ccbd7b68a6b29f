import QtQuick
import QtTest
import Orvelle
import OrvelleTest

// The home view's shortcuts, pressed as keys.
Item {
    id: root
    width: 1200
    height: 800
    visible: true

    Component {
        id: homeComponent
        HomeScreen { anchors.fill: parent }
    }

    TestCase {
        name: "AppShortcuts"
        when: windowShown

        property HomeScreen home: null

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            QmlTestFixture.reset()
            home = createTemporaryObject(homeComponent, root)
            verify(home)
            wait(300)
        }

        function shortcuts() {
            return findChild(home, "appShortcuts")
        }

        function shownView() {
            return String(findChild(home, "tabContent").currentItem)
        }

        function entry() {
            const bar = findChild(home, "inputBarSlot").item
            return bar ? bar.entry : null
        }

        function selectedDay() {
            const d = SelectedDateProvider.value
            return [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours()]
        }

        function test_ctrlDigitChoosesTheTab_data() {
            return [
                { tag: "calendar", key: Qt.Key_2, index: 1, view: "CalendarScreen" },
                { tag: "timeline", key: Qt.Key_3, index: 2, view: "TimelineScreen" },
                { tag: "ai", key: Qt.Key_4, index: 3, view: "AIPlanningScreen" },
                { tag: "records", key: Qt.Key_5, index: 4, view: "DatabaseScreen" }
            ]
        }

        function test_ctrlDigitChoosesTheTab(data) {
            keyClick(data.key, Qt.ControlModifier)
            compare(home.currentIndex, data.index)
            tryVerify(() => shownView().indexOf(data.view) === 0, 1000, shownView())
            keyClick(Qt.Key_1, Qt.ControlModifier)
            compare(home.currentIndex, 0)
        }

        function test_ctrlNAddsATaskByKeysAlone() {
            keyClick(Qt.Key_N, Qt.ControlModifier)
            const dialog = shortcuts().addDialog
            tryVerify(() => dialog.opened)
            const title = findChild(dialog.contentItem, "titleField")
            verify(title.activeFocus)
            keyClick("a")
            keyClick("b")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 1)
        }

        function test_ctrlLAndSlashFocusTheInputBar_data() {
            return [
                { tag: "ctrl+l from the board", key: Qt.Key_L, modifiers: Qt.ControlModifier, from: 0 },
                { tag: "slash from the timeline", key: Qt.Key_Slash, modifiers: Qt.NoModifier, from: 2 },
                { tag: "ctrl+l from the records", key: Qt.Key_L, modifiers: Qt.ControlModifier, from: 4 }
            ]
        }

        function test_ctrlLAndSlashFocusTheInputBar(data) {
            home.selectTab(data.from)
            wait(300)
            keyClick(data.key, data.modifiers)
            verify(home.currentIndex <= 2)
            verify(entry().activeFocus)
            // Typed into the bar, a slash is text.
            keyClick("/")
            keyClick("x")
            compare(entry().text, "/x")
        }

        function test_aTaskTypedIntoTheBarIsConfirmedByEnter() {
            keyClick(Qt.Key_L, Qt.ControlModifier)
            for (const c of "call")
                keyClick(c)
            keyClick(Qt.Key_Return)
            const bar = findChild(home, "inputBarSlot").item
            tryVerify(() => bar.sheet !== null && bar.sheet.opened)
            verify(findChild(bar.sheet.contentItem, "titleField").activeFocus)
            keyClick(Qt.Key_Return)
            tryVerify(() => bar.sheet === null)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 1)
        }

        function test_altKeysMoveTheDay() {
            keyClick(Qt.Key_Right, Qt.AltModifier)
            compare(selectedDay(), [2025, 3, 11, 0])
            keyClick(Qt.Key_Left, Qt.AltModifier)
            keyClick(Qt.Key_Left, Qt.AltModifier)
            keyClick(Qt.Key_Left, Qt.AltModifier)
            compare(selectedDay(), [2025, 3, 8, 0])
            keyClick(Qt.Key_2, Qt.ControlModifier)
            keyClick(Qt.Key_Home, Qt.AltModifier)
            compare(selectedDay(), [2025, 3, 10, 0])
        }

        function test_dayKeysRestOnTheAiAndRecordsTabs() {
            keyClick(Qt.Key_4, Qt.ControlModifier)
            keyClick(Qt.Key_Right, Qt.AltModifier)
            compare(selectedDay(), [2025, 3, 10, 0])
        }

        function test_theSheetOpensByF1OrCtrlSlashAndListsTheTable_data() {
            return [
                { tag: "f1", key: Qt.Key_F1, modifiers: Qt.NoModifier },
                { tag: "ctrl+slash", key: Qt.Key_Slash, modifiers: Qt.ControlModifier }
            ]
        }

        function test_theSheetOpensByF1OrCtrlSlashAndListsTheTable(data) {
            keyClick(data.key, data.modifiers)
            const sheet = shortcuts().sheet
            tryVerify(() => sheet.opened)
            compare(sheet.title, "键盘快捷键")
            const texts = []
            const collect = item => {
                if (item.objectName === "shortcutRow")
                    texts.push(item.label)
                for (let i = 0; i < item.children.length; ++i)
                    collect(item.children[i])
            }
            collect(sheet.contentItem)
            verify(texts.indexOf("撤销：Ctrl+Z") >= 0, texts)
            verify(texts.indexOf("重做：Ctrl+Shift+Z / Ctrl+Y") >= 0, texts)
            verify(texts.indexOf("搜索：Ctrl+F") >= 0, texts)
            verify(texts.indexOf("数据：Ctrl+5") >= 0, texts)
            // The sheet is longer than the window: the keys scroll it.
            verify(sheet.flickable.contentHeight > sheet.flickable.height)
            keyClick(Qt.Key_PageDown)
            verify(sheet.flickable.contentY > 0)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_PageUp)
            compare(sheet.flickable.contentY, 0)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheet.visible)
        }

        function test_anOpenDialogHoldsTheShortcuts() {
            keyClick(Qt.Key_F1)
            tryVerify(() => shortcuts().sheet.opened)
            keyClick(Qt.Key_3, Qt.ControlModifier)
            keyClick(Qt.Key_Right, Qt.AltModifier)
            compare(home.currentIndex, 0)
            compare(selectedDay(), [2025, 3, 10, 0])
            keyClick(Qt.Key_Escape)
            tryVerify(() => !shortcuts().sheet.visible)
        }
    }
}
