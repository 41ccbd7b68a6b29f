import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    id: root
    width: 900
    height: 800

    Component { id: editDialog; EventEditDialog {} }

    TestCase {
        name: "EventEditDialog"
        when: windowShown

        function init() {
            QmlTestFixture.reset()
        }

        function openFor(eventId, calendarForm) {
            const dialog = createTemporaryObject(editDialog, root, { calendarForm: !!calendarForm })
            dialog.openFor(eventId)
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

        function retype(dialog, fieldName, text) {
            mouseClick(part(dialog, fieldName))
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Backspace)
            for (const c of text)
                keyClick(c)
        }

        function acceptTime(dialog, hour, minute) {
            const picker = dialog.picker.timePicker
            tryVerify(() => picker.opened)
            picker.hourTumbler.currentIndex = hour
            picker.minuteTumbler.currentIndex = minute
            mouseClick(findChild(picker.footer, "acceptButton"))
            tryVerify(() => !picker.visible)
        }

        function addTask() {
            return QmlTestFixture.addEvent({ title: "Report", isImportant: true,
                                             startTime: new Date(2025, 2, 10, 9, 0),
                                             endTime: new Date(2025, 2, 10, 10, 0),
                                             isCompleted: true, sortOrder: 3 })
        }

        function test_saveWritesTheEditedTask() {
            const id = addTask()
            const dialog = openFor(id)
            compare(rowText(dialog, "startRow"), "开始: 03-10 09:00")
            compare(rowText(dialog, "endRow"), "结束: 03-10 10:00")
            verify(!part(dialog, "deadlineLine").visible)

            retype(dialog, "titleField", "Memo")
            mouseClick(part(dialog, "urgentBox"))
            mouseClick(part(dialog, "acceptButton"))
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()

            const saved = QmlTestFixture.event(id)
            compare(saved.title, "Memo")
            verify(saved.isUrgent)
            verify(saved.isImportant)
            compare(saved.location, "")
            compare(saved.startTime.getTime(), new Date(2025, 2, 10, 9, 0).getTime())
            verify(saved.isCompleted)
            compare(saved.sortOrder, 3)
        }

        function test_emptyTitleSavesNothingAndStaysOpen() {
            const id = addTask()
            const dialog = openFor(id)
            retype(dialog, "titleField", "")
            mouseClick(part(dialog, "acceptButton"))
            wait(200)
            verify(dialog.opened)
            QmlTestFixture.flush()
            compare(QmlTestFixture.event(id).title, "Report")
        }

        function test_cancelledConfirmationKeepsTheDialog() {
            const id = addTask()
            const dialog = openFor(id)
            retype(dialog, "titleField", "Draft")
            mouseClick(part(dialog, "deleteButton"))
            const confirmation = dialog.deleteConfirmation
            tryVerify(() => confirmation.opened)
            compare(confirmation.title, "删除任务")
            mouseClick(findChild(confirmation.footer, "rejectButton"))
            tryVerify(() => !confirmation.visible)
            verify(dialog.opened)
            compare(part(dialog, "titleField").text, "Draft")
            compare(QmlTestFixture.eventCount(), 1)
        }

        function test_confirmedDeleteClosesBoth() {
            const id = addTask()
            const dialog = openFor(id)
            mouseClick(part(dialog, "deleteButton"))
            const confirmation = dialog.deleteConfirmation
            tryVerify(() => confirmation.opened)
            mouseClick(findChild(confirmation.footer, "destructiveButton"))
            tryVerify(() => !confirmation.visible && !dialog.visible)
            QmlTestFixture.flush()
            tryVerify(() => QmlTestFixture.eventCount() === 0)
            compare(Object.keys(QmlTestFixture.event(id)).length, 0)
        }

        function test_countdownPicksOnlyTimesOnTheSelectedDay() {
            const id = QmlTestFixture.addEvent({ title: "Due", isCountdown: true,
                                                 deadline: new Date(2025, 11, 31, 18, 30) })
            const dialog = openFor(id)
            compare(part(dialog, "deadlineLine").text, "截止时间: 12-31 18:30")
            compare(rowText(dialog, "startRow"), "今日计划开始: 03-10 18:30")

            mouseClick(part(dialog, "startRow"))
            acceptTime(dialog, 20, 0)
            verify(!dialog.picker.datePicker.visible)
            compare(rowText(dialog, "startRow"), "今日计划开始: 03-10 20:00")
            compare(rowText(dialog, "endRow"), "今日计划结束: 03-10 21:00")

            mouseClick(part(dialog, "endRow"))
            acceptTime(dialog, 19, 15)
            verify(!dialog.picker.datePicker.visible)
            compare(rowText(dialog, "startRow"), "今日计划开始: 03-10 20:00")
            compare(rowText(dialog, "endRow"), "今日计划结束: 03-10 19:15")

            mouseClick(part(dialog, "acceptButton"))
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            const plan = QmlTestFixture.event(id).habitExceptions["2025-03-10"]
            compare(plan.startTime.getTime(), new Date(2025, 2, 10, 20, 0).getTime())
            compare(plan.endTime.getTime(), new Date(2025, 2, 10, 19, 15).getTime())
        }

        function test_habitTimes_data() {
            return [
                { tag: "board writes the day's plan", calendarForm: false, perDay: true },
                { tag: "calendar writes its own times", calendarForm: true, perDay: false }
            ]
        }

        function test_habitTimes(data) {
            const id = QmlTestFixture.addEvent({ title: "Run", isHabit: true,
                                                 startTime: new Date(2025, 2, 1, 22, 0),
                                                 endTime: new Date(2025, 2, 2, 6, 0) })
            const dialog = openFor(id, data.calendarForm)
            compare(rowText(dialog, "startRow"), data.perDay ? "开始: 03-10 22:00" : "开始: 03-01 22:00")
            mouseClick(part(dialog, "acceptButton"))
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            const saved = QmlTestFixture.event(id)
            compare(saved.startTime.getTime(), new Date(2025, 2, 1, 22, 0).getTime())
            if (data.perDay) {
                const plan = saved.habitExceptions["2025-03-10"]
                compare(plan.startTime.getTime(), new Date(2025, 2, 10, 22, 0).getTime())
                compare(plan.endTime.getTime(), new Date(2025, 2, 11, 6, 0).getTime())
            } else {
                verify(!saved.habitExceptions)
            }
        }

        function test_cancelDiscardsWorkingValues() {
            const id = addTask()
            const dialog = openFor(id)
            retype(dialog, "titleField", "Other")
            mouseClick(part(dialog, "rejectButton"))
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            compare(QmlTestFixture.event(id).title, "Report")
        }
    }
}
