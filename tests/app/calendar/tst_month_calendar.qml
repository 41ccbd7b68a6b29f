import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    width: 480
    height: 600

    MonthCalendar {
        id: calendar
        width: 420
        firstDay: new Date(2020, 9, 16)
        lastDay: new Date(2030, 2, 14)
        today: new Date(2025, 2, 10, 9, 30)
    }

    CalendarModel { id: markerModel }

    SignalSpy { id: tappedSpy; target: calendar; signalName: "dayTapped" }
    SignalSpy { id: pageSpy; target: calendar; signalName: "pageChanged" }
    SignalSpy { id: formatSpy; target: calendar; signalName: "formatChanged" }

    TestCase {
        name: "MonthCalendar"
        when: windowShown

        property Item gestures: findChild(calendar, "gestures")

        function init() {
            calendar.calendarFormat = CalendarPaging.Month
            calendar.focusedDay = new Date(2025, 2, 18)
            calendar.selectedDay = new Date(2025, 2, 18)
            calendar.markerSource = null
            tappedSpy.clear()
            pageSpy.clear()
            formatSpy.clear()
            settle()
        }

        function settle() {
            const page = findChild(calendar, "currentPage")
            tryCompare(page, "x", 0)
            tryVerify(() => !isPolishScheduled(page))
            // The page area grows and shrinks with the form.
            tryCompare(gestures, "height", calendar.rowCount * calendar.rowHeight)
        }

        function cell(y, m, d) {
            const found = findChild(findChild(calendar, "currentPage"), "cell_" + y + "-" + m + "-" + d)
            verify(found, "cell " + y + "-" + m + "-" + d)
            return found
        }

        function tap(y, m, d) {
            settle()
            const c = cell(y, m, d)
            const point = c.mapToItem(gestures, c.width / 2, c.height / 2)
            mouseClick(gestures, point.x, point.y)
        }

        function swipe(dx, dy) {
            const x = gestures.width / 2
            const y = gestures.height / 2
            mousePress(gestures, x, y)
            mouseMove(gestures, x + dx / 2, y + dy / 2)
            wait(0)
            mouseMove(gestures, x + dx, y + dy)
            wait(0)
            mouseRelease(gestures, x + dx, y + dy)
        }

        function test_formButtonCyclesAndNamesTheNextForm() {
            const button = findChild(calendar, "formatButton")
            compare(calendar.formatButtonText, "2 weeks")
            compare(calendar.rowCount, 6)
            const expected = [
                { format: CalendarPaging.TwoWeeks, label: "Week", rows: 2 },
                { format: CalendarPaging.Week, label: "Month", rows: 1 },
                { format: CalendarPaging.Month, label: "2 weeks", rows: 6 }
            ]
            for (let i = 0; i < expected.length; ++i) {
                mouseClick(button)
                compare(calendar.calendarFormat, expected[i].format)
                compare(calendar.formatButtonText, expected[i].label)
                compare(calendar.rowCount, expected[i].rows)
                compare(formatSpy.signalArguments[i][0], expected[i].format)
            }
            // The week page holds the focused day and starts on Sunday.
            mouseClick(button)
            mouseClick(button)
            compare(calendar.shownDays.dayAt(0).getTime(), new Date(2025, 2, 16).getTime())
        }

        function test_headerShowsTheMonthAndSundayFirstWeekdays() {
            compare(findChild(calendar, "calendarTitle").text, "2025年3月")
            compare(calendar.shownDays.dayAt(0).getTime(), new Date(2025, 1, 23).getTime())
            compare(calendar.shownDays.count, 42)
        }

        function test_chevronsAndSwipesTurnPages() {
            mouseClick(findChild(calendar, "nextPage"))
            compare(findChild(calendar, "calendarTitle").text, "2025年4月")
            compare(pageSpy.signalArguments[0][0].getTime(), new Date(2025, 3, 1).getTime())
            settle()
            swipe(-150, 10)
            compare(findChild(calendar, "calendarTitle").text, "2025年5月")
            settle()
            swipe(150, 0)
            settle()
            mouseClick(findChild(calendar, "previousPage"))
            compare(findChild(calendar, "calendarTitle").text, "2025年3月")
            compare(pageSpy.count, 4)
            compare(calendar.focusedDay.getTime(), new Date(2025, 2, 1).getTime())
        }

        function test_verticalSwipesChangeTheForm() {
            swipe(0, -120)
            compare(calendar.calendarFormat, CalendarPaging.TwoWeeks)
            swipe(5, -120)
            compare(calendar.calendarFormat, CalendarPaging.Week)
            swipe(0, -120)
            compare(calendar.calendarFormat, CalendarPaging.Week)
            swipe(0, 120)
            compare(calendar.calendarFormat, CalendarPaging.TwoWeeks)
            compare(formatSpy.count, 3)
            compare(pageSpy.count, 0)
        }

        function test_daysOutsideTheRangeCannotBeTapped() {
            calendar.focusedDay = new Date(2020, 9, 20)
            settle()
            verify(!findChild(calendar, "previousPage").enabled)
            verify(!calendar.canTurnBack)
            tap(2020, 10, 15)
            compare(tappedSpy.count, 0)
            tap(2020, 10, 16)
            compare(tappedSpy.count, 1)
            compare(tappedSpy.signalArguments[0][0].getTime(), new Date(2020, 9, 16).getTime())

            calendar.focusedDay = new Date(2030, 2, 1)
            settle()
            verify(!calendar.canTurnForward)
            tap(2030, 3, 15)
            compare(tappedSpy.count, 1)
        }

        function test_tapReportsTheDayAndTheNewFocus() {
            tap(2025, 3, 20)
            compare(tappedSpy.count, 1)
            compare(tappedSpy.signalArguments[0][0].getTime(), new Date(2025, 2, 20).getTime())
            compare(tappedSpy.signalArguments[0][1].getTime(), new Date(2025, 2, 20).getTime())
            // A day of the next month shown on this page turns to its month.
            tap(2025, 4, 2)
            compare(tappedSpy.signalArguments[1][1].getTime(), new Date(2025, 3, 2).getTime())
            compare(findChild(calendar, "calendarTitle").text, "2025年4月")
        }

        function test_tapOnTheSecondWeekKeepsTheTwoWeeksPage() {
            calendar.calendarFormat = CalendarPaging.TwoWeeks
            const before = calendar.shownDays.dayAt(0).getTime()
            tap(2025, 3, 27)
            compare(tappedSpy.count, 1)
            compare(calendar.shownDays.dayAt(0).getTime(), before)
        }

        function addTasksOn(date, count) {
            for (let i = 0; i < count; ++i)
                QmlTestFixture.addEvent({ title: "任务" + i, startTime: new Date(2020, 9, date, 9, 0) })
        }

        function test_markersAreCappedOnlyOnEnabledDaysAndFollowTheStore() {
            QmlTestFixture.reset()
            addTasksOn(20, 9)
            addTasksOn(21, 2)
            addTasksOn(15, 1)
            addTasksOn(16, 1)
            calendar.focusedDay = new Date(2020, 9, 20)
            calendar.markerSource = markerModel
            settle()
            compare(cell(2020, 10, 20).markers, 4)
            compare(cell(2020, 10, 21).markers, 2)
            compare(cell(2020, 10, 15).markers, 0)
            compare(cell(2020, 10, 16).markers, 1)
            compare(cell(2020, 10, 22).markers, 0)

            addTasksOn(22, 1)
            tryCompare(cell(2020, 10, 22), "markers", 1)
            QmlTestFixture.reset()
        }

        function test_todayAndSelectionMarks() {
            verify(cell(2025, 3, 10).isToday)
            verify(cell(2025, 3, 18).isSelected)
            verify(!cell(2025, 3, 10).isSelected)
            verify(cell(2025, 2, 23).outsideMonth)
            verify(!cell(2025, 3, 1).outsideMonth)
        }
    }
}
