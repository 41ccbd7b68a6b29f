import QtQuick
import QtTest
import Orvelle

Item {
    width: 800
    height: 700

    DatePickerDialog {
        id: picker
    }

    Component { id: freshPicker; DatePickerDialog {} }

    SignalSpy { id: pickedSpy; target: picker; signalName: "datePicked" }
    SignalSpy { id: cancelledSpy; target: picker; signalName: "cancelled" }

    TestCase {
        name: "DatePickerDialog"
        when: windowShown

        function init() {
            pickedSpy.clear()
            cancelledSpy.clear()
        }

        function cleanup() {
            picker.close()
            tryVerify(() => !picker.visible)
        }

        function openPicker(initial, first, last) {
            picker.openWith(initial, first, last)
            tryVerify(() => picker.opened)
        }

        function day(number) {
            const cell = findChild(picker.contentItem, "day_" + number)
            verify(cell, "day " + number)
            return cell
        }

        function test_pickReturnsLocalMidnight() {
            openPicker(new Date(2025, 2, 18, 9, 45, 30), new Date(2020, 0, 1), new Date(2030, 0, 1))
            compare(findChild(picker.contentItem, "monthTitle").text, "2025年3月")
            compare(findChild(picker.contentItem, "selectedHeadline").text, "3月18日 周二")
            mouseClick(day(20))
            mouseClick(findChild(picker.footer, "acceptButton"))
            compare(pickedSpy.count, 1)
            const picked = pickedSpy.signalArguments[0][0]
            compare(picked.getTime(), new Date(2025, 2, 20).getTime())
            compare(cancelledSpy.count, 0)
        }

        function test_cancelReportsNoDate() {
            openPicker(new Date(2025, 2, 18), new Date(2020, 0, 1), new Date(2030, 0, 1))
            mouseClick(day(20))
            mouseClick(findChild(picker.footer, "rejectButton"))
            tryCompare(cancelledSpy, "count", 1)
            compare(pickedSpy.count, 0)
        }

        function test_escapeCancels() {
            openPicker(new Date(2025, 2, 18), new Date(2020, 0, 1), new Date(2030, 0, 1))
            keyClick(Qt.Key_Escape)
            tryCompare(cancelledSpy, "count", 1)
            compare(pickedSpy.count, 0)
        }

        function test_daysOutsideTheRangeAreDisabled() {
            openPicker(new Date(2025, 2, 18), new Date(2025, 2, 10), new Date(2025, 2, 25))
            verify(!day(9).enabled)
            verify(day(10).enabled)
            verify(day(25).enabled)
            verify(!day(26).enabled)
            mouseClick(day(5))
            compare(picker.selectedDate.getDate(), 18)
            verify(!findChild(picker.contentItem, "previousMonth").enabled)
            verify(!findChild(picker.contentItem, "nextMonth").enabled)
        }

        function test_initialDateIsClampedIntoTheRange_data() {
            return [
                { tag: "before", initial: new Date(2019, 5, 1, 8, 0), expected: new Date(2020, 0, 1) },
                { tag: "after", initial: new Date(2031, 5, 1), expected: new Date(2030, 0, 1) },
                { tag: "inside", initial: new Date(2024, 1, 29, 23, 59), expected: new Date(2024, 1, 29) }
            ]
        }

        function test_initialDateIsClampedIntoTheRange(data) {
            openPicker(data.initial, new Date(2020, 0, 1), new Date(2030, 0, 1))
            compare(picker.selectedDate.getTime(), data.expected.getTime())
            compare(picker.shownMonth, data.expected.getMonth())
            mouseClick(findChild(picker.footer, "acceptButton"))
            compare(pickedSpy.signalArguments[0][0].getTime(), data.expected.getTime())
        }

        function test_monthPagingStopsAtTheRange() {
            openPicker(new Date(2025, 2, 18), new Date(2025, 1, 20), new Date(2025, 3, 5))
            const previous = findChild(picker.contentItem, "previousMonth")
            const next = findChild(picker.contentItem, "nextMonth")
            mouseClick(next)
            compare(findChild(picker.contentItem, "monthTitle").text, "2025年4月")
            verify(!next.enabled)
            verify(!day(6).enabled)
            mouseClick(day(2))
            mouseClick(previous)
            mouseClick(previous)
            compare(findChild(picker.contentItem, "monthTitle").text, "2025年2月")
            verify(!previous.enabled)
            verify(!day(19).enabled)
            mouseClick(findChild(picker.footer, "acceptButton"))
            compare(pickedSpy.signalArguments[0][0].getTime(), new Date(2025, 3, 2).getTime())
        }

        // A dialog that holds a picker it never opens pays nothing for the grid of days.
        function test_gridIsMadeOnFirstOpenWithTheFocus() {
            const fresh = createTemporaryObject(freshPicker, parent)
            verify(!findChild(fresh.contentItem, "monthGrid"))
            fresh.openWith(new Date(2025, 2, 18), new Date(2020, 0, 1), new Date(2030, 0, 1))
            tryVerify(() => fresh.opened)
            const grid = findChild(fresh.contentItem, "monthGrid")
            verify(grid)
            verify(grid.activeFocus)
            fresh.close()
            tryVerify(() => !fresh.visible)
        }

        function test_keysMoveTheDayWithinTheRange_data() {
            return [
                { tag: "right", keys: [Qt.Key_Right], picked: new Date(2025, 2, 19) },
                { tag: "left across a month", keys: [Qt.Key_Up, Qt.Key_Up, Qt.Key_Up, Qt.Key_Left], picked: new Date(2025, 1, 24) },
                { tag: "down a week", keys: [Qt.Key_Down], picked: new Date(2025, 2, 25) },
                { tag: "next month keeps the day", keys: [Qt.Key_PageDown], picked: new Date(2025, 3, 18) },
                { tag: "a short month takes its last day", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Left, Qt.Key_PageUp], picked: new Date(2025, 1, 28) },
                { tag: "stops at the last day", keys: [Qt.Key_PageDown, Qt.Key_PageDown], picked: new Date(2025, 3, 30) },
                { tag: "stops at the first day", keys: [Qt.Key_Up, Qt.Key_Up, Qt.Key_Up, Qt.Key_Up], picked: new Date(2025, 1, 20) }
            ]
        }

        function test_keysMoveTheDayWithinTheRange(data) {
            openPicker(new Date(2025, 2, 18), new Date(2025, 1, 20), new Date(2025, 3, 30))
            for (const key of data.keys)
                keyClick(key)
            compare(picker.shownMonth, data.picked.getMonth())
            keyClick(Qt.Key_Return)
            compare(pickedSpy.count, 1)
            compare(pickedSpy.signalArguments[0][0].getTime(), data.picked.getTime())
        }
    }
}
