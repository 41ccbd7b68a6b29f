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

    TestCase {
        id: test
        name: "QuadrantScreen"
        when: windowShown

        property var screen

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 30)
            QmlTestFixture.reset()
            AppThemeModeNotifier.setThemeMode(AppThemeModeNotifier.Light)
        }

        function show() {
            screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            waitForRendering(screen)
            return screen
        }

        function cell(index) {
            return findChild(screen, "cell_" + index)
        }

        function cardOf(title) {
            let found = null
            tryVerify(() => (found = findChild(screen, "card_" + title)) !== null, 3000,
                      "card " + title)
            return found
        }

        function centreOf(item) {
            return item.mapToItem(root, item.width / 2, item.height / 2)
        }

        function idsOf(cellIndex) {
            const list = findChild(cell(cellIndex), "cellList")
            const out = []
            for (let i = 0; i < list.count; ++i)
                out.push(list.itemAtIndex(i).title)
            return out
        }

        // Press, hold past 500 ms, carry in small steps, release.
        function dragTo(card, target, dy) {
            const from = centreOf(card)
            const to = target.mapToItem(root, target.width / 2, dy === undefined ? target.height / 2 : dy)
            mousePress(root, from.x, from.y)
            wait(650)
            verify(screen.draggedEventId !== "", "drag started")
            const steps = 8
            for (let i = 1; i <= steps; ++i) {
                mouseMove(root, from.x + (to.x - from.x) * i / steps,
                          from.y + (to.y - from.y) * i / steps)
                wait(0)
            }
            mouseRelease(root, to.x, to.y)
            QmlTestFixture.flush()
        }

        function test_eventsSplitIntoQuadrants() {
            QmlTestFixture.addEvent({ title: "甲", isImportant: true, isUrgent: true })
            QmlTestFixture.addEvent({ title: "乙", isImportant: true, isUrgent: false })
            QmlTestFixture.addEvent({ title: "丙", isImportant: false, isUrgent: true })
            QmlTestFixture.addEvent({ title: "丁", isImportant: false, isUrgent: false })
            QmlTestFixture.addEvent({ title: "无截止", isCountdown: true })
            show()
            compare(idsOf(0), ["甲"])
            compare(idsOf(1), ["乙"])
            compare(idsOf(2), ["丙"])
            compare(idsOf(3), ["丁"])
            compare(findChild(cell(0), "headerChip").visible, true)
        }

        function test_longPressDragMovesIntoAnotherQuadrant() {
            const id = QmlTestFixture.addEvent({ title: "搬家", isImportant: true, isUrgent: true, sortOrder: 4 })
            QmlTestFixture.addEvent({ title: "别的", isImportant: false, isUrgent: false })
            show()
            const card = cardOf("搬家")
            // The dragged card stays at half opacity while carried.
            const from = centreOf(card)
            mousePress(root, from.x, from.y)
            wait(650)
            compare(card.opacity, 0.5)
            verify(findChild(screen, "floatingCard").visible)
            const header = findChild(cell(3), "headerChip")
            const to = header.mapToItem(root, header.width / 2, header.height / 2)
            for (let i = 1; i <= 8; ++i) {
                mouseMove(root, from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8)
                wait(0)
            }
            verify(cell(3).dropHovered)
            mouseRelease(root, to.x, to.y)
            QmlTestFixture.flush()
            const stored = QmlTestFixture.event(id)
            compare(stored.isImportant, false)
            compare(stored.isUrgent, false)
            compare(stored.sortOrder, 0) // the cell as a whole takes it
            tryCompare(screen, "draggedEventId", "")
            tryVerify(() => idsOf(3).indexOf("搬家") >= 0)
            compare(idsOf(0), [])
        }

        function test_reorderWithinCell() {
            const ids = []
            for (const t of ["一", "二", "三", "四", "五"])
                ids.push(QmlTestFixture.addEvent({ title: t, isImportant: true, isUrgent: true,
                                                   sortOrder: ids.length }))
            show()
            dragTo(cardOf("三"), cardOf("一"), 12)
            tryVerify(() => idsOf(0).join(",") === "三,一,二,四,五", 3000, idsOf(0).join(","))
            compare(QmlTestFixture.event(ids[2]).sortOrder, 0)
            compare(QmlTestFixture.event(ids[0]).sortOrder, 1)
            compare(QmlTestFixture.event(ids[1]).sortOrder, 2)
            compare(QmlTestFixture.event(ids[3]).sortOrder, 3)
        }

        function test_dropOnItselfGoesToTheCell() {
            QmlTestFixture.addEvent({ title: "一", isImportant: true, isUrgent: true, sortOrder: 0 })
            const id = QmlTestFixture.addEvent({ title: "二", isImportant: true, isUrgent: true, sortOrder: 5 })
            show()
            const card = cardOf("二")
            dragTo(card, card)
            compare(QmlTestFixture.event(id).sortOrder, 0)
        }

        function test_dropOnEndZoneOfEmptyCell() {
            const id = QmlTestFixture.addEvent({ title: "移动", isImportant: true, isUrgent: true, sortOrder: 3 })
            show()
            const endZone = findChild(cell(2), "endZone")
            verify(endZone)
            dragTo(cardOf("移动"), endZone)
            const stored = QmlTestFixture.event(id)
            compare(stored.isImportant, false)
            compare(stored.isUrgent, true)
            compare(stored.sortOrder, 0)
        }

        function test_holdingAtTheBottomEdgeScrollsToTheEndZone() {
            let first = ""
            for (let i = 0; i < 30; ++i) {
                const id = QmlTestFixture.addEvent({ title: "任务" + i, isImportant: true,
                                                     isUrgent: true, sortOrder: i })
                if (i === 0)
                    first = id
            }
            show()
            const list = findChild(cell(0), "cellList")
            const from = centreOf(cardOf("任务0"))
            const edge = list.mapToItem(root, list.width / 2, list.height - 6)
            mousePress(root, from.x, from.y)
            wait(650)
            verify(screen.draggedEventId !== "", "drag started")
            mouseMove(root, edge.x, (from.y + edge.y) / 2)
            mouseMove(root, edge.x, edge.y)
            // The pointer stays still while the list scrolls; at the end the end zone lies
            // under it and takes the drop.
            tryVerify(() => list.atYEnd, 10000, "scrolled to the end")
            tryVerify(() => cell(0).endZoneHovered, 2000, "the end zone is the target")
            compare(cell(0).hoveredCardId, "")
            const scrolledTo = list.contentY
            mouseRelease(root, edge.x, edge.y)
            QmlTestFixture.flush()
            compare(QmlTestFixture.event(first).sortOrder, 30)
            // The rebuilt list stays where it was scrolled to.
            wait(100)
            compare(list.contentY, scrolledTo)
        }

        function test_storeChangeDuringACarryLeavesNoDragBehind() {
            QmlTestFixture.addEvent({ title: "拿起", isImportant: true, isUrgent: true })
            show()
            const from = centreOf(cardOf("拿起"))
            mousePress(root, from.x, from.y)
            wait(650)
            verify(screen.draggedEventId !== "", "drag started")
            mouseMove(root, from.x + 20, from.y + 20)
            // Another write rebuilds every cell's list while the card is carried.
            QmlTestFixture.addEvent({ title: "插入", isImportant: true, isUrgent: true })
            wait(50)
            mouseMove(root, from.x + 40, from.y + 40)
            mouseRelease(root, from.x + 40, from.y + 40)
            tryCompare(screen, "draggedEventId", "")
            verify(!findChild(screen, "floatingCard").visible)
        }

        function test_titleAndPencilOpenTheEditDialog() {
            QmlTestFixture.addEvent({ title: "改我", isImportant: true, isUrgent: true })
            QmlTestFixture.addEvent({ title: "别的", isImportant: false, isUrgent: false })
            show()
            mouseClick(findChild(cardOf("改我"), "editButton"))
            const dialog = findChild(screen, "editDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.model.title, "改我")
            dialog.close()
            tryVerify(() => !dialog.visible)
            mouseClick(findChild(cardOf("别的"), "cardTitle"))
            tryVerify(() => dialog.opened)
            compare(dialog.model.title, "别的")
            dialog.close()
            tryVerify(() => !dialog.visible)
        }

        // Under the title, a line for the time and one for the place, each only when there is
        // one; a countdown's time takes two lines.
        function test_cardsShowTheDetailsTheyHave_data() {
            return [
                { tag: "time and place", time: true, place: "三楼",
                  fields: { startTime: new Date(2025, 2, 10, 9, 0), endTime: new Date(2025, 2, 10, 10, 0),
                            location: "三楼" } },
                { tag: "place only, as plain text", time: false, place: "<b>楼</b>",
                  fields: { location: "<b>楼</b>" } },
                { tag: "countdown", time: true, place: "",
                  fields: { isCountdown: true, deadline: new Date(2025, 2, 20, 18, 0) } },
                { tag: "neither", time: false, place: "", fields: {} }
            ]
        }

        function test_cardsShowTheDetailsTheyHave(data) {
            QmlTestFixture.addEvent(Object.assign({ title: "细节", isImportant: true, isUrgent: true },
                                                  data.fields))
            QmlTestFixture.addEvent({ title: "空白", isImportant: true, isUrgent: true })
            show()
            const card = cardOf("细节")
            const time = findChild(card, "timeLine")
            const place = findChild(card, "placeLine")
            compare(place.visible, data.place !== "")
            compare(place.text, data.place)
            compare(place.textFormat, Text.PlainText)
            compare(time.visible, data.time)
            // Each line shown adds its height; a card without details is as tall as its title row.
            const shown = [time, place].filter(line => line.visible)
            const extra = shown.reduce((sum, line) => sum + line.height + 4, 0)
            compare(card.height - cardOf("空白").height, extra)
            if (data.fields.isCountdown)
                compare(time.lineCount, 2)
        }

        function test_tickingAHabitMarksOnlyTheSelectedDay() {
            const id = QmlTestFixture.addEvent({ title: "跑步", isHabit: true, isImportant: true,
                                                 startTime: new Date(2025, 2, 1, 7, 0),
                                                 streakDates: [] })
            show()
            mouseClick(findChild(cardOf("跑步"), "doneBox"))
            QmlTestFixture.flush()
            const streak = QmlTestFixture.event(id).streakDates
            compare(streak.length, 1)
            compare(streak[0].getDate(), 10)
            tryVerify(() => findChild(cardOf("跑步"), "doneBox").checked)
            SelectedDateProvider.value = new Date(2025, 2, 11)
            tryVerify(() => !findChild(cardOf("跑步"), "doneBox").checked)
        }

        function test_calendarButtonPicksTheSelectedDay() {
            show()
            SelectedDateProvider.value = new Date(2025, 2, 14)
            mouseClick(findChild(screen, "calendarButton"))
            const picker = findChild(screen, "datePicker")
            tryVerify(() => picker.opened)
            compare(picker.selectedDate, new Date(2025, 2, 14))
            compare(picker.firstDate, new Date(2020, 0, 1))
            compare(picker.lastDate, new Date(2030, 0, 1))
            picker.datePicked(new Date(2025, 5, 1))
            compare(SelectedDateProvider.value, new Date(2025, 5, 1))
            picker.close()
        }

        function test_appearanceMenuCheckMarks() {
            show()
            const button = findChild(screen, "appearanceButton")
            compare(button.iconName, "light_mode")
            mouseClick(button)
            const light = findChild(screen, "lightModeItem")
            const dark = findChild(screen, "darkModeItem")
            tryVerify(() => light.visible && dark.visible)
            compare(findChild(light, "check").opacity, 1)
            compare(findChild(dark, "check").opacity, 0)
            mouseClick(dark)
            tryCompare(AppThemeModeNotifier, "dark", true)
            compare(button.iconName, "dark_mode")
            compare(findChild(light, "check").opacity, 0)
            compare(findChild(dark, "check").opacity, 1)
            // The cells follow the brightness of the theme in force (the app root sets it).
            compare(cell(0).model.color.toString(), "#ffcdd2")
            AppTheme.dark = true
            compare(cell(0).model.color.toString(), "#5a1e1e")
            AppTheme.dark = false
        }
    }
}
