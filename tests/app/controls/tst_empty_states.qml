import QtQuick
import QtQuick.Controls
import QtTest
import Orvelle
import OrvelleTest

// Empty lists show a hint of what to do in their place, and no scroll bar while all of a list
// is in sight.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: boardComponent
        QuadrantScreen { anchors.fill: parent }
    }
    Component {
        id: recordsComponent
        DatabaseScreen { anchors.fill: parent }
    }

    TestCase {
        name: "EmptyStates"
        when: windowShown

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            QmlTestFixture.reset()
        }

        function show(component) {
            const screen = createTemporaryObject(component, root)
            verify(screen)
            waitForRendering(screen)
            return screen
        }

        function cellHint(screen, index) {
            return findChild(findChild(screen, "cell_" + index), "emptyHint")
        }

        function cellScrollBar(screen, index) {
            return findChild(findChild(screen, "cell_" + index), "cellList").ScrollBar.vertical
        }

        function test_emptyQuadrantsShowTheHint() {
            const screen = show(boardComponent)
            for (let i = 0; i < 4; ++i) {
                verify(cellHint(screen, i).visible, "cell " + i)
                compare(cellHint(screen, i).hint, "拖动事项到这里，或在下方输入")
                compare(cellScrollBar(screen, i).policy, ScrollBar.AlwaysOff)
            }
            QmlTestFixture.addEvent({ title: "甲", isImportant: true, isUrgent: true })
            tryVerify(() => !cellHint(screen, 0).visible)
            for (let i = 1; i < 4; ++i)
                verify(cellHint(screen, i).visible, "cell " + i)
            compare(cellScrollBar(screen, 0).policy, ScrollBar.AlwaysOff)
        }

        // More cards than the cell holds: its scroll bar stays shown, the others' stay hidden.
        function test_scrollBarOnlyWhenTheListOverflows() {
            for (let i = 0; i < 15; ++i)
                QmlTestFixture.addEvent({ title: "事项" + i, isImportant: true, isUrgent: false })
            const screen = show(boardComponent)
            tryCompare(cellScrollBar(screen, 1), "policy", ScrollBar.AlwaysOn)
            compare(cellScrollBar(screen, 0).policy, ScrollBar.AlwaysOff)
            verify(!cellHint(screen, 1).visible)
        }

        function test_emptyRecordsListsShowTheirHint_data() {
            return [
                { tag: "completed tasks", tab: 0, view: "completedView",
                  event: { title: "做完了", isCompleted: true, startTime: new Date(2025, 2, 9, 9, 0) } },
                { tag: "habits", tab: 1, view: "habitView",
                  event: { title: "晨跑", isHabit: true, isImportant: true, streakDates: [] } },
                { tag: "countdowns", tab: 2, view: "countdownView",
                  event: { title: "考试", isCountdown: true, deadline: new Date(2025, 5, 1, 9, 0) } }
            ]
        }
        function test_emptyRecordsListsShowTheirHint(data) {
            const screen = show(recordsComponent)
            const body = findChild(screen, "innerBodies").itemAt(data.tab)
            // The pages beside the first are made after the screen's first frame.
            tryVerify(() => findChild(body, "emptyHint") !== null)
            const hint = findChild(body, "emptyHint")
            verify(hint.visible)
            verify(hint.text.length > 0)
            verify(hint.hint.length > 0)
            tryCompare(findChild(body, data.view).ScrollBar.vertical, "policy", ScrollBar.AlwaysOff)
            QmlTestFixture.addEvent(data.event)
            tryVerify(() => !hint.visible)
        }
    }
}
