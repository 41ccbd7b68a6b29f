import QtQuick
import QtTest
import Orvelle
import OrvelleTest
import OrvelleSearchTest

Item {
    id: root
    width: 1200
    height: 820
    visible: true

    InputMethodTypist { id: typist }

    Component {
        id: homeComponent
        HomeScreen { anchors.fill: parent }
    }

    TestCase {
        name: "Search"
        when: windowShown

        property var review: ""
        property var done: ""

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            QmlTestFixture.reset()
            review = QmlTestFixture.addEvent({ title: "Weekly Review", location: "3号会议室",
                                               startTime: new Date(2025, 2, 14, 10, 0),
                                               endTime: new Date(2025, 2, 14, 11, 0),
                                               isImportant: true })
            done = QmlTestFixture.addEvent({ title: "周报 Draft", isCompleted: true,
                                             startTime: new Date(2025, 2, 5, 9, 0) })
            QmlTestFixture.addEvent({ title: "买菜", location: "超市" })
        }

        function createHome() {
            const home = createTemporaryObject(homeComponent, root)
            verify(home)
            return home
        }
        function header(home) {
            return findChild(home, "searchButton").parent
        }
        function shownView(home) {
            return String(findChild(home, "tabContent").currentItem)
        }
        function openByKeys(home) {
            keyClick(Qt.Key_F, Qt.ControlModifier)
            tryVerify(() => header(home).sheet.opened)
            verify(header(home).sheet.field.activeFocus)
        }
        function type(how, text) {
            if (how === "keys") {
                for (const c of text)
                    keyClick(c)
            } else {
                verify(typist.commit(text))
            }
        }
        function checkOpened(home, title, tab, day) {
            const h = header(home)
            tryVerify(() => !h.sheet.visible)
            compare(home.currentIndex, tab)
            const selected = SelectedDateProvider.value
            compare([selected.getMonth(), selected.getDate(), selected.getHours()], [2, day, 0])
            tryVerify(() => h.editDialog.opened)
            compare(findChild(h.editDialog.contentItem, "titleField").text, title)
            // The tab's view is the one asked for once its fade is over.
            tryVerify(() => shownView(home).indexOf(tab === 0 ? "QuadrantScreen" : "DatabaseScreen") === 0)
        }

        function test_findsAndOpensOnItsDay_data() {
            return [
                { tag: "upper case by keys, from the board", how: "keys", text: "REVIEW", tab: 0 },
                { tag: "full width by input method, from the AI tab", how: "ime", text: "ｒｅＶＩＥＷ", tab: 3 },
                { tag: "place in Chinese, from the calendar", how: "ime", text: "会议室", tab: 1 },
                { tag: "two words, title and full-width place", how: "ime", text: "weekly　３号", tab: 4 }
            ]
        }
        function test_findsAndOpensOnItsDay(data) {
            const home = createHome()
            if (data.tab !== 0) {
                mouseClick(findChild(home, "tab_" + data.tab))
                wait(300)
            }
            openByKeys(home)
            type(data.how, data.text)
            const results = header(home).sheet.results
            tryCompare(results, "count", 1)
            compare(results.totalCount, 1)
            keyClick(Qt.Key_Return)
            checkOpened(home, "Weekly Review", 0, 14)
        }

        function test_completedEventOpensOnTheRecordsTab() {
            const home = createHome()
            mouseClick(findChild(home, "searchButton"))
            tryVerify(() => header(home).sheet.opened)
            type("keys", "draft")
            const sheet = header(home).sheet
            tryCompare(sheet.results, "count", 1)
            let row = null
            tryVerify(() => (row = findChild(sheet.contentItem, "result_" + done)) !== null)
            mouseClick(row)
            checkOpened(home, "周报 Draft", 4, 5)
        }

        // Down moves the choice through the rows, Enter takes the one chosen.
        function test_arrowKeysChooseAmongResults() {
            QmlTestFixture.addEvent({ title: "Review budget", startTime: new Date(2025, 2, 20, 9, 0) })
            const home = createHome()
            openByKeys(home)
            type("keys", "review")
            tryCompare(header(home).sheet.results, "count", 2)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            checkOpened(home, "Review budget", 0, 20)
        }

        function test_hintsWhenThereIsNothingToList() {
            const home = createHome()
            openByKeys(home)
            const sheet = header(home).sheet
            const hint = findChild(sheet.contentItem, "searchHint")
            verify(hint.visible)
            compare(hint.text, "")
            verify(findChild(hint, "hintText").text.length > 0)
            type("keys", "zzz")
            tryCompare(hint, "text", "没有找到「zzz」")
            verify(hint.visible)
            compare(sheet.results.count, 0)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            type("keys", "a")
            tryVerify(() => !hint.visible)
            // Escape closes without choosing; the day and the tab stay.
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheet.visible)
            compare(home.currentIndex, 0)
            compare(SelectedDateProvider.value.getDate(), 10)
            verify(!header(home).editDialog?.opened)
        }
    }
}
