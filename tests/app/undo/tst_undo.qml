import QtQuick
import QtTest
import Orvelle
import OrvelleTest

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

    Component {
        id: recordsComponent
        DatabaseScreen {
            width: root.width
            height: root.height
        }
    }

    UndoControls {
        id: controls
        anchors.fill: parent
        z: 1
    }

    TextInput {
        id: field
        width: 200
        height: 30
    }

    TestCase {
        id: test
        name: "Undo"
        when: windowShown

        property var screen
        readonly property var bar: controls.snackBar

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 30)
            QmlTestFixture.reset()
            bar?.hide()
        }

        function show() {
            screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            waitForRendering(screen)
            screen.forceActiveFocus()
        }

        function cardOf(title) {
            let found = null
            tryVerify(() => (found = findChild(screen, "card_" + title)) !== null, 3000,
                      "card " + title)
            return found
        }

        function titlesIn(cellIndex) {
            const list = findChild(findChild(screen, "cell_" + cellIndex), "cellList")
            const out = []
            for (let i = 0; i < list.count; ++i)
                out.push(list.itemAtIndex(i).title)
            return out.join(",")
        }

        function centreOf(item) {
            return item.mapToItem(root, item.width / 2, item.height / 2)
        }

        // Press, hold past 500 ms, carry in small steps, release.
        function dragTo(card, target, dy) {
            const from = centreOf(card)
            const to = target.mapToItem(root, target.width / 2,
                                        dy === undefined ? target.height / 2 : dy)
            mousePress(root, from.x, from.y)
            wait(650)
            verify(screen.draggedEventId !== "", "drag started")
            for (let i = 1; i <= 8; ++i) {
                mouseMove(root, from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8)
                wait(0)
            }
            mouseRelease(root, to.x, to.y)
            QmlTestFixture.flush()
        }

        function press(key, modifiers) {
            keyClick(key, modifiers)
            QmlTestFixture.flush()
        }

        function test_ctrlZBringsBackADeletedCardAndRedoRemovesItAgain() {
            const id = QmlTestFixture.addEvent({ title: "开会", isImportant: true, isUrgent: true,
                                                 sortOrder: 3, location: "三楼",
                                                 startTime: new Date(2025, 2, 10, 14, 0),
                                                 endTime: new Date(2025, 2, 10, 15, 30) })
            show()
            const stored = QmlTestFixture.event(id)
            mouseClick(findChild(cardOf("开会"), "editButton"))
            const dialog = findChild(screen, "editDialog")
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog.footer, "deleteButton"))
            tryVerify(() => dialog.deleteConfirmation.opened)
            mouseClick(findChild(dialog.deleteConfirmation.footer, "destructiveButton"))
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 0)
            verify(bar.showing)
            compare(bar.text, "已删除「开会」")
            compare(bar.actionText, "撤销")

            press(Qt.Key_Z, Qt.ControlModifier)
            compare(QmlTestFixture.event(id), stored)
            cardOf("开会")
            compare(bar.text, "已撤销")

            press(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
            compare(QmlTestFixture.eventCount(), 0)
            tryVerify(() => findChild(screen, "card_开会") === null)
            press(Qt.Key_Z, Qt.ControlModifier)
            compare(QmlTestFixture.event(id), stored)
            press(Qt.Key_Y, Qt.ControlModifier)
            compare(QmlTestFixture.eventCount(), 0)
        }

        function test_theSnackBarsUndoRestoresEverySortOrderOfAReorder() {
            const ids = []
            for (const t of ["一", "二", "三", "四", "五"])
                ids.push(QmlTestFixture.addEvent({ title: t, isImportant: true, isUrgent: true,
                                                   sortOrder: ids.length }))
            show()
            const before = ids.map(id => QmlTestFixture.event(id))
            dragTo(cardOf("三"), cardOf("一"), 12)
            tryVerify(() => titlesIn(0) === "三,一,二,四,五", 3000, titlesIn(0))
            const after = ids.map(id => QmlTestFixture.event(id))
            compare(after.map(e => e.sortOrder), [1, 2, 0, 3, 4])
            compare(bar.text, "已移动「三」")

            const action = findChild(bar, "snackBarAction")
            tryVerify(() => action.visible) // once the bar has faded in
            mouseClick(action)
            QmlTestFixture.flush()
            for (let i = 0; i < ids.length; ++i)
                compare(JSON.stringify(QmlTestFixture.event(ids[i])), JSON.stringify(before[i]))
            tryVerify(() => titlesIn(0) === "一,二,三,四,五")

            press(Qt.Key_Y, Qt.ControlModifier)
            for (let i = 0; i < ids.length; ++i)
                compare(JSON.stringify(QmlTestFixture.event(ids[i])), JSON.stringify(after[i]))
        }

        function test_aMoveAndACheckInAreNamedAndUndone() {
            const task = QmlTestFixture.addEvent({ title: "搬家", isImportant: true, isUrgent: true,
                                                   sortOrder: 4 })
            const habit = QmlTestFixture.addEvent({ title: "跑步", isHabit: true, isImportant: true,
                                                    startTime: new Date(2025, 2, 1, 7, 0),
                                                    streakDates: [] })
            show()
            const movedFrom = QmlTestFixture.event(task)
            const header = findChild(findChild(screen, "cell_1"), "headerChip")
            dragTo(cardOf("搬家"), header)
            compare(QmlTestFixture.event(task).isUrgent, false)
            compare(bar.text, "已移动到「重要不紧急」")

            mouseClick(findChild(cardOf("跑步"), "doneBox"))
            QmlTestFixture.flush()
            compare(QmlTestFixture.event(habit).streakDates.length, 1)
            compare(bar.text, "已打卡「跑步」")

            press(Qt.Key_Z, Qt.ControlModifier)
            compare(QmlTestFixture.event(habit).streakDates, [])
            press(Qt.Key_Z, Qt.ControlModifier)
            compare(QmlTestFixture.event(task), movedFrom)
        }

        // The records tab names a restore in its own snack bar; that bar gets the "撤销".
        function test_aViewsOwnSnackBarOffersTheUndo() {
            const id = QmlTestFixture.addEvent({ title: "报告", isCompleted: true,
                                                 startTime: new Date(2025, 2, 9, 9, 0) })
            const records = createTemporaryObject(recordsComponent, root)
            waitForRendering(records)
            let restore = null
            tryVerify(() => (restore = findChild(records, "restoreButton")) !== null)
            mouseClick(restore)
            QmlTestFixture.flush()
            verify(!QmlTestFixture.event(id).isCompleted)
            compare(records.snackBar.text, "已还原到任务列表")
            compare(records.snackBar.actionText, "撤销")
            verify(!bar?.showing, "named once, by the view")

            const action = findChild(records.snackBar, "snackBarAction")
            tryVerify(() => action.visible)
            mouseClick(action)
            QmlTestFixture.flush()
            verify(QmlTestFixture.event(id).isCompleted)
        }

        function test_aFocusedTextFieldKeepsCtrlZForItsText() {
            const id = QmlTestFixture.addEvent({ title: "留着", isImportant: true, isUrgent: true })
            show()
            mouseClick(findChild(cardOf("留着"), "doneBox"))
            QmlTestFixture.flush()
            verify(QmlTestFixture.event(id).isCompleted)

            field.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(field.text, "a")
            press(Qt.Key_Z, Qt.ControlModifier)
            compare(field.text, "")
            verify(QmlTestFixture.event(id).isCompleted, "the plan is left alone")
            field.focus = false
        }
    }
}
