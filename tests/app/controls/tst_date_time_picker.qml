import QtQuick
import QtTest
import Orvelle

Item {
    width: 800
    height: 700

    Item {
        id: owner
        anchors.fill: parent
    }

    DateTimePicker {
        id: sequence
        owner: owner
    }

    SignalSpy { id: pickedSpy; target: sequence; signalName: "picked" }
    SignalSpy { id: cancelledSpy; target: sequence; signalName: "cancelled" }

    TestCase {
        name: "DateTimePicker"
        when: windowShown

        readonly property date first: new Date(2020, 0, 1)
        readonly property date last: new Date(2030, 0, 1)

        function init() {
            owner.visible = true
            pickedSpy.clear()
            cancelledSpy.clear()
        }

        function cleanup() {
            sequence.datePicker.close()
            sequence.timePicker.close()
            tryVerify(() => !sequence.datePicker.visible && !sequence.timePicker.visible)
        }

        function acceptDate(dayNumber) {
            const picker = sequence.datePicker
            tryVerify(() => picker.opened)
            mouseClick(findChild(picker.contentItem, "day_" + dayNumber))
            mouseClick(findChild(picker.footer, "acceptButton"))
        }

        function acceptTime(hour, minute) {
            const picker = sequence.timePicker
            tryVerify(() => picker.opened)
            picker.hourTumbler.currentIndex = hour
            picker.minuteTumbler.currentIndex = minute
            mouseClick(findChild(picker.footer, "acceptButton"))
        }

        function test_dateThenTimeGivesLocalMinute() {
            let viaCallback = null
            sequence.pick(new Date(2025, 2, 18, 9, 45, 30), first, last, r => viaCallback = r)
            acceptDate(20)
            tryVerify(() => sequence.timePicker.opened)
            compare(sequence.timePicker.hour, 9)
            compare(sequence.timePicker.minute, 45)
            acceptTime(14, 5)
            compare(pickedSpy.count, 1)
            const expected = new Date(2025, 2, 20, 14, 5, 0, 0).getTime()
            compare(pickedSpy.signalArguments[0][0].getTime(), expected)
            compare(viaCallback.getTime(), expected)
            compare(cancelledSpy.count, 0)
        }

        function test_cancelledDateShowsNoTimePicker() {
            sequence.pick(new Date(2025, 2, 18, 9, 45), first, last, null)
            tryVerify(() => sequence.datePicker.opened)
            mouseClick(findChild(sequence.datePicker.footer, "rejectButton"))
            tryCompare(cancelledSpy, "count", 1)
            wait(200)
            verify(!sequence.timePicker.visible)
            compare(pickedSpy.count, 0)
        }

        function test_cancelledTimeGivesNothing() {
            sequence.pick(new Date(2025, 2, 18, 9, 45), first, last, null)
            acceptDate(19)
            tryVerify(() => sequence.timePicker.opened)
            mouseClick(findChild(sequence.timePicker.footer, "rejectButton"))
            tryCompare(cancelledSpy, "count", 1)
            compare(pickedSpy.count, 0)
        }

        function test_ownerClosedBeforeTheDateStopsTheSequence() {
            sequence.pick(new Date(2025, 2, 18, 9, 45), first, last, null)
            tryVerify(() => sequence.datePicker.opened)
            owner.visible = false
            acceptDate(20)
            wait(200)
            verify(!sequence.timePicker.visible)
            compare(cancelledSpy.count, 1)
            compare(pickedSpy.count, 0)
        }

        function test_ownerClosedBeforeTheTimeReportsNothing() {
            let called = false
            sequence.pick(new Date(2025, 2, 18, 9, 45), first, last, () => called = true)
            acceptDate(20)
            tryVerify(() => sequence.timePicker.opened)
            owner.visible = false
            acceptTime(10, 0)
            compare(pickedSpy.count, 0)
            verify(!called)
            compare(cancelledSpy.count, 1)
        }

        function test_timeOnlyKeepsTheDay() {
            sequence.pickTime(new Date(2025, 2, 18, 8, 0, 42), null)
            verify(!sequence.datePicker.visible)
            acceptTime(22, 30)
            compare(pickedSpy.count, 1)
            compare(pickedSpy.signalArguments[0][0].getTime(), new Date(2025, 2, 18, 22, 30).getTime())
        }
    }
}
