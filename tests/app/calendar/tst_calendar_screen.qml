import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    id: root
    width: 900
    height: 900

    Component {
        id: screenComponent
        CalendarScreen { anchors.fill: parent }
    }

    TestCase {
        id: test
        name: "CalendarScreen"
        when: windowShown

        property var screen: null
        property var calendar: null

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            QmlTestFixture.reset()
        }

        function cleanup() {
            AppTheme.dark = false
        }

        function show() {
            screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            calendar = findChild(screen, "monthCalendar")
            waitForRendering(screen)
        }

        // The page has stopped sliding and the page area has its form's height.
        function settle() {
            const page = findChild(calendar, "currentPage")
            tryCompare(page, "x", 0)
            tryVerify(() => !isPolishScheduled(page))
            tryCompare(findChild(calendar, "gestures"), "height",
                       calendar.rowCount * calendar.rowHeight)
        }

        function cell(y, m, d) {
            const found = findChild(findChild(calendar, "currentPage"), "cell_" + y + "-" + m + "-" + d)
            verify(found, "cell " + y + "-" + m + "-" + d)
            return found
        }

        function tap(y, m, d) {
            settle()
            const gestures = findChild(calendar, "gestures")
            const c = cell(y, m, d)
            const point = c.mapToItem(gestures, c.width / 2, c.height / 2)
            mouseClick(gestures, point.x, point.y)
        }

        function item(id) {
            const list = findChild(screen, "dayList")
            for (let i = 0; i < list.contentItem.children.length; ++i) {
                const child = list.contentItem.children[i]
                if (child.objectName === "item_" + id)
                    return child
            }
            return null
        }

        function test_tappingADaySelectsItAndListsItsEvents() {
            const id = QmlTestFixture.addEvent({ title: "开会", location: "会议室",
                                                 startTime: new Date(2025, 2, 12, 10, 0),
                                                 endTime: new Date(2025, 2, 12, 11, 30) })
            show()
            verify(findChild(screen, "emptyText").visible)
            compare(findChild(screen, "emptyText").text, "该日无行程")
            compare(cell(2025, 3, 12).markers, 1)
            compare(cell(2025, 3, 11).markers, 0)

            tap(2025, 3, 12)
            tryVerify(() => item(id) !== null)
            compare(SelectedDateProvider.value.getDate(), 12)
            compare(findChild(item(id), "timeText").text, "10:00 - 11:30")
            compare(findChild(item(id), "locationText").text, "会议室")
            verify(!findChild(screen, "emptyText").visible)
            verify(cell(2025, 3, 12).isSelected)
        }

        // A list item's bar takes its quadrant's colour and follows the appearance in force.
        function test_barColoursFollowTheQuadrantAndTheAppearance() {
            const bothId = QmlTestFixture.addEvent({ title: "急事", isImportant: true, isUrgent: true,
                                                     startTime: new Date(2025, 2, 10, 9, 0) })
            const urgentId = QmlTestFixture.addEvent({ title: "电话", isUrgent: true,
                                                       startTime: new Date(2025, 2, 10, 12, 0) })
            show()
            tryVerify(() => item(bothId) !== null && item(urgentId) !== null)
            compare(item(bothId).barColor.toString(), "#f44336")
            compare(item(urgentId).barColor.toString(), "#ffc107")
            AppTheme.dark = true
            compare(item(bothId).barColor.toString(), "#5a1e1e")
            compare(item(urgentId).barColor.toString(), "#5b4a14")
        }

        function test_neighbouringMonthDayIsSelectable() {
            show()
            tap(2025, 4, 2)
            tryVerify(() => SelectedDateProvider.value.getMonth() === 3
                      && SelectedDateProvider.value.getDate() === 2)
        }

        function test_onlyDaysFrom2020_10_16To2030_03_14AreSelectable() {
            SelectedDateProvider.value = new Date(2020, 9, 20)
            show()
            settle()
            verify(!cell(2020, 10, 15).selectable)
            verify(cell(2020, 10, 16).selectable)
            SelectedDateProvider.value = new Date(2030, 2, 10)
            screen.focusedDay = SelectedDateProvider.value
            settle()
            verify(cell(2030, 3, 14).selectable)
            verify(!cell(2030, 3, 15).selectable)
        }

        function test_formButtonAndPagesKeepTheScreenState() {
            show()
            const button = findChild(calendar, "formatButton")
            mouseClick(button)
            compare(screen.calendarFormat, CalendarPaging.TwoWeeks)
            compare(calendar.formatButtonText, "Week")
            settle()
            const before = screen.focusedDay
            mouseClick(findChild(calendar, "nextPage"))
            tryVerify(() => screen.focusedDay.getTime() !== before.getTime())
            // Turning the page does not select a day.
            compare(SelectedDateProvider.value.getDate(), 10)
        }

        function test_tickingATaskCompletesIt() {
            const taskId = QmlTestFixture.addEvent({ title: "写报告",
                                                     startTime: new Date(2025, 2, 10, 14, 0) })
            show()
            tryVerify(() => item(taskId) !== null)
            mouseClick(findChild(item(taskId), "completeBox"))
            QmlTestFixture.flush()
            tryVerify(() => QmlTestFixture.event(taskId).isCompleted === true)
            tryVerify(() => item(taskId) === null)
        }

        function test_tickingAHabitChecksInTheSelectedDay() {
            const habitId = QmlTestFixture.addEvent({ title: "跑步", isHabit: true,
                                                      startTime: new Date(2025, 2, 1, 7, 0),
                                                      endTime: new Date(2025, 2, 1, 7, 30) })
            show()
            tryVerify(() => item(habitId) !== null)
            const box = findChild(item(habitId), "completeBox")
            verify(!box.checked)
            mouseClick(box)
            QmlTestFixture.flush()
            const ticked = QmlTestFixture.event(habitId)
            verify(!ticked.isCompleted)
            compare(ticked.streakDates.map(d => d.getTime()), [new Date(2025, 2, 10).getTime()])
            // Done on that day only: it leaves this day's list and stays on the next day's.
            tryVerify(() => item(habitId) === null)
            tap(2025, 3, 11)
            tryVerify(() => item(habitId) !== null)
            verify(!findChild(item(habitId), "completeBox").checked)

            // Clearing a day's box takes that day's check-in back.
            SelectedDateProvider.value = new Date(2025, 2, 10)
            findChild(screen, "dayList").model.setDone(habitId, false)
            QmlTestFixture.flush()
            compare(QmlTestFixture.event(habitId).streakDates, [])
            verify(!QmlTestFixture.event(habitId).isCompleted)
            tryVerify(() => item(habitId) !== null)
        }

        function test_editOpensTheCalendarForm() {
            const id = QmlTestFixture.addEvent({ title: "开会",
                                                 startTime: new Date(2025, 2, 10, 10, 0) })
            show()
            tryVerify(() => item(id) !== null)
            mouseClick(findChild(item(id), "editButton"))
            const dialog = findChild(screen, "editDialog")
            tryVerify(() => dialog.opened)
            verify(dialog.model.calendarForm)
            dialog.close()
            tryVerify(() => !dialog.visible)
            mouseClick(findChild(item(id), "itemTitle"))
            tryVerify(() => dialog.opened)
            dialog.close()
        }
    }
}
