import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    id: root
    width: 900
    height: 800

    Component { id: addDialog; AddEventDialog {} }

    SignalSpy { id: addedSpy; signalName: "added" }

    TestCase {
        name: "AddEventDialog"
        when: windowShown

        function init() {
            QmlTestFixture.reset()
            addedSpy.clear()
        }

        function openDialog() {
            const dialog = createTemporaryObject(addDialog, root)
            addedSpy.target = dialog
            dialog.open()
            tryVerify(() => dialog.opened)
            return dialog
        }

        function part(dialog, name) {
            // The footer first: nested dialogs (pickers, the confirmation) have buttons of the
            // same names.
            return findChild(dialog.footer, name) || findChild(dialog.contentItem, name)
        }

        function rowText(dialog, name) {
            return findChild(part(dialog, name), "rowText").text
        }

        function type(dialog, text) {
            mouseClick(part(dialog, "titleField"))
            for (const c of text)
                keyClick(c)
        }

        function acceptDate(dialog, dayNumber) {
            const picker = dialog.picker.datePicker
            tryVerify(() => picker.opened)
            mouseClick(findChild(picker.contentItem, "day_" + dayNumber))
            mouseClick(findChild(picker.footer, "acceptButton"))
        }

        function acceptTime(dialog, hour, minute) {
            const picker = dialog.picker.timePicker
            tryVerify(() => picker.opened)
            picker.hourTumbler.currentIndex = hour
            picker.minuteTumbler.currentIndex = minute
            mouseClick(findChild(picker.footer, "acceptButton"))
            tryVerify(() => !picker.visible)
        }

        function cancel(picker) {
            tryVerify(() => picker.opened)
            mouseClick(findChild(picker.footer, "rejectButton"))
            tryVerify(() => !picker.visible)
        }

        function test_onlyAnEndOf1500StartsAt1400() {
            const dialog = openDialog()
            compare(rowText(dialog, "startRow"), "开始时间 (可选)")
            compare(rowText(dialog, "endRow"), "结束时间 (可选)")
            type(dialog, "Lunch")
            mouseClick(part(dialog, "endRow"))
            // With nothing picked the end opens one hour after now (09:00 on 03-10).
            tryVerify(() => dialog.picker.datePicker.opened)
            compare(dialog.picker.datePicker.selectedDate.getDate(), 10)
            acceptDate(dialog, 12)
            tryVerify(() => dialog.picker.timePicker.opened)
            compare(dialog.picker.timePicker.hour, 10)
            acceptTime(dialog, 15, 0)
            compare(rowText(dialog, "startRow"), "开始: 03-12 14:00")
            compare(rowText(dialog, "endRow"), "结束: 03-12 15:00")

            mouseClick(part(dialog, "urgentBox"))
            mouseClick(part(dialog, "acceptButton"))
            tryVerify(() => !dialog.visible)
            compare(addedSpy.count, 1)
            QmlTestFixture.flush()
            const event = QmlTestFixture.event(addedSpy.signalArguments[0][0])
            compare(event.title, "Lunch")
            verify(event.isUrgent)
            verify(!event.isImportant)
            compare(event.startTime.getTime(), new Date(2025, 2, 12, 14, 0).getTime())
            compare(event.endTime.getTime(), new Date(2025, 2, 12, 15, 0).getTime())
        }

        function test_cancelledPickersChangeNothing() {
            const dialog = openDialog()
            mouseClick(part(dialog, "startRow"))
            acceptDate(dialog, 12)
            acceptTime(dialog, 9, 30)
            compare(rowText(dialog, "startRow"), "开始: 03-12 09:30")

            mouseClick(part(dialog, "startRow"))
            cancel(dialog.picker.datePicker)
            wait(100)
            verify(!dialog.picker.timePicker.visible)

            mouseClick(part(dialog, "endRow"))
            acceptDate(dialog, 20)
            cancel(dialog.picker.timePicker)

            compare(rowText(dialog, "startRow"), "开始: 03-12 09:30")
            compare(rowText(dialog, "endRow"), "结束: 03-12 10:30")
        }

        function test_emptyTitleAddsNothing() {
            const dialog = openDialog()
            mouseClick(part(dialog, "acceptButton"))
            wait(200)
            verify(dialog.opened)
            compare(addedSpy.count, 0)
            compare(QmlTestFixture.eventCount(), 0)
        }

        function test_withoutTimesTheTaskTakesTheDaySelectedAtAdd() {
            const dialog = openDialog()
            type(dialog, " ")
            // The selected day changes while the dialog is open: the add reads it then.
            SelectedDateProvider.value = new Date(2025, 2, 15)
            mouseClick(part(dialog, "acceptButton"))
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            const event = QmlTestFixture.event(addedSpy.signalArguments[0][0])
            compare(event.title, " ")
            compare(event.startTime.getTime(), new Date(2025, 2, 15, 0, 0).getTime())
            compare(event.endTime.getTime(), new Date(2025, 2, 15, 1, 0).getTime())
        }

        function test_reopeningStartsEmpty() {
            const dialog = openDialog()
            type(dialog, "X")
            mouseClick(part(dialog, "importantBox"))
            mouseClick(part(dialog, "rejectButton"))
            tryVerify(() => !dialog.visible)
            dialog.open()
            tryVerify(() => dialog.opened)
            compare(part(dialog, "titleField").text, "")
            verify(!part(dialog, "importantBox").checked)
            compare(QmlTestFixture.eventCount(), 0)
        }
    }
}
