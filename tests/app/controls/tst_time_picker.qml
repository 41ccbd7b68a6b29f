import QtQuick
import QtTest
import Orvelle

// The time picker by wheel, keys, typed digits and drag, opened at 09:30.
Item {
    width: 600
    height: 600

    TimePickerDialog {
        id: picker
    }

    SignalSpy { id: pickedSpy; target: picker; signalName: "timePicked" }
    SignalSpy { id: cancelledSpy; target: picker; signalName: "cancelled" }

    TestCase {
        name: "TimePicker"
        when: windowShown

        function init() {
            pickedSpy.clear()
            cancelledSpy.clear()
            picker.openWith(new Date(2025, 2, 18, 9, 30))
            tryVerify(() => picker.opened)
        }

        function cleanup() {
            picker.close()
            tryVerify(() => !picker.visible)
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }

        function test_hoursHaveTheFocusOnOpening() {
            verify(picker.hourTumbler.activeFocus)
        }

        function test_wheelTurnsByNotches_data() {
            return [
                { tag: "one notch down", deltas: [-120], hour: 10 },
                { tag: "two notches up", deltas: [120, 120], hour: 7 },
                { tag: "touchpad deltas add up", deltas: [-40, -40, -40, -40], hour: 10 },
                { tag: "across midnight", deltas: [-120, -120, -120, -120, -120, -120, -120, -120, -120, -120, -120, -120, -120, -120, -120], hour: 0 }
            ]
        }

        function test_wheelTurnsByNotches(data) {
            const tumbler = picker.hourTumbler
            for (const delta of data.deltas)
                mouseWheel(tumbler, tumbler.width / 2, tumbler.height / 2, 0, delta)
            compare(picker.hour, data.hour)
            compare(picker.minute, 30)
        }

        function test_arrowKeysStepAndWrap() {
            keyClick(Qt.Key_Down)
            compare(picker.hour, 10)
            keyClick(Qt.Key_Tab)
            verify(picker.minuteTumbler.activeFocus)
            for (let i = 0; i < 31; ++i)
                keyClick(Qt.Key_Up)
            compare(picker.minute, 59)
            compare(picker.hour, 10)
        }

        function test_typedDigits_data() {
            return [
                { tag: "two hour digits move on", keys: "15", hour: 15, minute: 30, onMinutes: true },
                { tag: "a digit that leaves no room", keys: "3", hour: 3, minute: 30, onMinutes: true },
                { tag: "a digit that leaves room", keys: "1", hour: 1, minute: 30, onMinutes: false },
                { tag: "leading zero", keys: "09", hour: 9, minute: 30, onMinutes: true },
                { tag: "too large starts anew", keys: "27", hour: 7, minute: 30, onMinutes: true },
                { tag: "hour and minute", keys: "1845", hour: 18, minute: 45, onMinutes: true },
                { tag: "minute of one digit", keys: "187", hour: 18, minute: 7, onMinutes: true }
            ]
        }

        function test_typedDigits(data) {
            typeText(data.keys)
            compare(picker.hour, data.hour)
            compare(picker.minute, data.minute)
            compare(picker.minuteTumbler.activeFocus, data.onMinutes)
        }

        // 40 px a value: the drum follows the pointer in whole values, there and back.
        function test_dragMovesWholeStepsUnderThePointer() {
            const tumbler = picker.hourTumbler
            const x = tumbler.width / 2
            const y = tumbler.height / 2
            compare(tumbler.height / tumbler.visibleItemCount, 40)
            mousePress(tumbler, x, y)
            const seen = []
            for (const dy of [10, 30, 50, 85, 150, 60, 0, -45]) {
                mouseMove(tumbler, x, y + dy)
                wait(0)
                seen.push(picker.hour)
            }
            mouseRelease(tumbler, x, y - 45)
            compare(seen, [9, 8, 8, 7, 5, 7, 9, 10])
            compare(picker.hour, 10)
        }

        function test_dragOf150PixelsMovesFourHours() {
            const tumbler = picker.hourTumbler
            mouseDrag(tumbler, tumbler.width / 2, 20, 0, 150)
            compare(picker.hour, 5)
        }

        function test_clickOnAValueTurnsItToTheMiddle() {
            const tumbler = picker.minuteTumbler
            mouseClick(tumbler, tumbler.width / 2, tumbler.height / 2 + 80)
            compare(picker.minute, 32)
            verify(tumbler.activeFocus)
        }

        function test_enterAcceptsAndEscapeCancels() {
            typeText("0745")
            keyClick(Qt.Key_Return)
            compare(pickedSpy.count, 1)
            compare(pickedSpy.signalArguments[0][0].getTime(), new Date(2025, 2, 18, 7, 45).getTime())
            tryVerify(() => !picker.visible)

            picker.openWith(new Date(2025, 2, 18, 9, 30))
            tryVerify(() => picker.opened)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            tryCompare(cancelledSpy, "count", 1)
            compare(pickedSpy.count, 1)
        }
    }
}
