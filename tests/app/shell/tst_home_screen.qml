import QtQuick
import QtTest
import Orvelle
import OrvelleTest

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
        name: "HomeScreen"
        when: windowShown

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            QmlTestFixture.reset()
        }

        function createHome() {
            const home = createTemporaryObject(homeComponent, root)
            verify(home)
            return home
        }

        function chooseTab(home, index) {
            mouseClick(findChild(home, "tab_" + index))
            // The fade takes 220 ms; the old view goes when it ends.
            wait(300)
        }

        function shownView(home) {
            return String(findChild(home, "tabContent").currentItem)
        }

        function bar(home) {
            return findChild(home, "inputBarSlot").item
        }

        function test_startsOnTheBoardWithTheBarAndToday() {
            const home = createHome()
            verify(shownView(home).indexOf("QuadrantScreen") === 0, shownView(home))
            // Whole from the start: the window's first frame shows the board, not a fade from 0.
            const board = findChild(home, "tabContent").currentItem
            compare(board.parent.opacity, 1)
            verify(bar(home) !== null)
            const today = SelectedDateProvider.value
            compare(today.getFullYear(), 2025)
            compare(today.getMonth(), 2)
            compare(today.getDate(), 10)
            compare(today.getHours(), 0)
        }

        // The first frame carries no dialog, menu, sheet or undo snack bar: each is made when
        // first opened and kept for the next time.
        function test_popupsAreMadeWhenFirstOpened_data() {
            return [
                { tag: "search, Ctrl+F", key: Qt.Key_F, modifiers: Qt.ControlModifier, name: "searchSheet" },
                { tag: "add, Ctrl+N", key: Qt.Key_N, modifiers: Qt.ControlModifier, name: "shortcutAddDialog" },
                { tag: "shortcut sheet, F1", key: Qt.Key_F1, modifiers: Qt.NoModifier, name: "shortcutSheet" },
                { tag: "add button", button: "addButton", name: "addDialog" },
                { tag: "reminder button", button: "reminderButton", name: "reminderDialog" },
                { tag: "appearance button", button: "appearanceButton", name: "appearanceMenu" },
                { tag: "calendar button", button: "calendarButton", name: "datePicker" }
            ]
        }

        function test_popupsAreMadeWhenFirstOpened(data) {
            const home = createHome()
            waitForRendering(home)
            compare(QmlTestFixture.popupCount(home), 0)
            compare(findChild(home, "undoSnackBar"), null)
            const open = () => {
                if (data.button)
                    mouseClick(findChild(home, data.button))
                else
                    keyClick(data.key, data.modifiers)
            }
            open()
            const popup = findChild(home, data.name)
            verify(popup)
            tryVerify(() => popup.opened)
            verify(QmlTestFixture.popupCount(home) > 0)
            popup.close()
            tryVerify(() => !popup.visible)
            open()
            tryVerify(() => popup.opened)
            compare(findChild(home, data.name), popup)
            popup.close()
            tryVerify(() => !popup.visible)
        }

        function test_eachTabShowsItsViewMadeAnew() {
            const home = createHome()
            const names = ["QuadrantScreen", "CalendarScreen", "TimelineScreen", "AIPlanningScreen", "DatabaseScreen"]
            for (let i = 1; i < names.length; ++i) {
                chooseTab(home, i)
                verify(shownView(home).indexOf(names[i]) === 0, shownView(home))
            }
            const first = findChild(home, "tabContent").currentItem
            chooseTab(home, 0)
            chooseTab(home, 4)
            verify(findChild(home, "tabContent").currentItem !== first)
        }

        // Back to a tab before its old view has faded out: the view is still made anew.
        function test_quickReturnMakesTheViewAnew() {
            const home = createHome()
            chooseTab(home, 4)
            const first = findChild(home, "tabContent").currentItem
            home.selectTab(0)
            home.selectTab(4)
            verify(findChild(home, "tabContent").currentItem !== first)
        }

        function test_barKeepsItsTextAmongTheFirstThreeTabsOnly() {
            const home = createHome()
            chooseTab(home, 1)
            bar(home).entry.insert(0, "买菜")
            chooseTab(home, 2)
            compare(bar(home).entry.text, "买菜")
            chooseTab(home, 3)
            compare(bar(home), null)
            chooseTab(home, 0)
            verify(bar(home) !== null)
            compare(bar(home).entry.text, "")
        }

        // A quick add from outside (orvelle --quick-add, the tray) lands in the bar, on the
        // board when the current tab has none.
        function test_quickAddFocusesTheBar_data() {
            return [
                { tag: "board", tab: 0, shownTab: 0 },
                { tag: "timeline keeps its bar", tab: 2, shownTab: 2 },
                { tag: "AI", tab: 3, shownTab: 0 },
                { tag: "records", tab: 4, shownTab: 0 }
            ]
        }

        function test_quickAddFocusesTheBar(data) {
            const home = createHome()
            chooseTab(home, data.tab)
            home.focusQuickInput()
            wait(300)
            compare(home.currentIndex, data.shownTab)
            const entry = bar(home).entry
            verify(entry.activeFocus)
            verify(findChild(bar(home), "sendButton").visible)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(entry.text, "ab")
        }

        // Each tab's snack bar floats over the tab's content, clear of the quick-input bar, the
        // AI message field and the tab bar below it, in either width of the window.
        function test_snackBarsLeaveTheBarsBelowFree_data() {
            return [
                { tag: "board, undo", tab: 0 },
                { tag: "timeline, undo", tab: 2 },
                { tag: "AI", tab: 3, host: "snackBar" },
                { tag: "records", tab: 4, host: "snackBar" }
            ]
        }

        function test_snackBarsLeaveTheBarsBelowFree(data) {
            const home = createHome()
            chooseTab(home, data.tab)
            const view = findChild(home, "tabContent").currentItem
            let host = null
            if (data.host) {
                host = view.snackBar ?? findChild(view, data.host)
                host.show("已删除「开会」", host.standardDuration, "撤销", () => {})
            } else {
                const undo = findChild(home, "undoControls")
                undo.show("已删除「开会」", "撤销", () => {})
                host = undo.snackBar
            }
            verify(host)
            const below = [findChild(home, "tab_0"), findChild(home, "inputBarSlot"),
                           findChild(view, "messageInput")].filter(item => item && item.visible)
            verify(below.length >= (data.tab === 4 ? 1 : 2))
            for (const width of [root.width, 600]) {
                root.width = width
                waitForRendering(home)
                const bar = host.mapToItem(home, 0, 0, host.width, host.height)
                verify(bar.x >= 0 && bar.x + bar.width <= home.width, "within the window")
                verify(bar.height >= 48)
                for (const item of below) {
                    const top = item.mapToItem(home, 0, 0).y
                    verify(bar.y + bar.height <= top, item.objectName + " covered at width " + width)
                }
            }
            root.width = 1200
            host.hide()
        }
    }
}
