import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    id: root
    width: 900
    height: 800

    Component {
        id: screenComponent
        DatabaseScreen { anchors.fill: parent }
    }

    TestCase {
        id: test
        name: "DatabaseScreen"
        when: windowShown

        property var screen: null

        function init() {
            QmlTestFixture.reset()
            QmlTestFixture.now = new Date(2025, 2, 6, 9, 0)
        }

        function cleanup() {
            screen.snackBar.hide()
        }

        function show(tab) {
            screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            waitForRendering(screen)
            for (const page of ["habitsPage", "countdownsPage"])
                tryCompare(findChild(screen, page), "status", Loader.Ready)
            if (tab > 0) {
                const tabs = findChild(screen, "innerTabs")
                mouseClick(tabs.itemAt(tab))
                tryCompare(screen.tabController, "currentIndex", tab)
                // Let the swipe settle so clicks land on the page shown.
                wait(600)
            }
            waitForRendering(screen)
        }

        // The delegate item of a visible list with this object name and predicate.
        function findVisible(parentItem, objectName, pred) {
            const stack = [parentItem]
            while (stack.length > 0) {
                const item = stack.pop()
                if (item.objectName === objectName && item.visible && (!pred || pred(item)))
                    return item
                for (let i = 0; i < item.children.length; ++i)
                    stack.push(item.children[i])
            }
            return null
        }

        // The delegate in row `row` of the list view with this object name, once it exists.
        function rowOf(viewName, index) {
            const view = findChild(screen, viewName)
            tryVerify(() => view.itemAtIndex(index) !== null, 3000, viewName + " row " + index)
            return view.itemAtIndex(index)
        }

        function accept(dialog) {
            mouseClick(findChild(dialog.footer, dialog.destructive ? "destructiveButton"
                                                                   : "acceptButton"))
        }

        function typeInto(field, text) {
            mouseClick(field)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        // Only the first page is made with the screen; the others follow once it shows.
        function test_laterPagesFollowTheFirst() {
            QmlTestFixture.addEvent({
                title: "Walk", isImportant: true, isUrgent: false, isHabit: true,
                startTime: new Date(2025, 2, 1)
            })
            screen = createTemporaryObject(screenComponent, root)
            verify(findChild(screen, "completedView"))
            const pages = ["habitsPage", "countdownsPage"].map(name => findChild(screen, name))
            for (const page of pages)
                compare(page.status, Loader.Loading, page.objectName)
            for (const page of pages)
                tryCompare(page, "status", Loader.Ready)
            compare(findChild(screen, "habitView").count, 1)
        }

        function test_addButtonOnlyOnHabitAndCountdownTabs() {
            show(0)
            const add = findChild(screen, "addButton")
            waitForRendering(screen)
            verify(!add.visible)
            compare(findChild(screen, "innerTabs").count, 3)
            mouseClick(findChild(screen, "innerTabs").itemAt(1))
            tryVerify(() => add.visible)
            mouseClick(findChild(screen, "innerTabs").itemAt(2))
            tryCompare(screen.tabController, "currentIndex", 2)
            verify(add.visible)
        }

        function test_addHabitRefusesEmptyAndKeepsSpaces() {
            show(1)
            mouseClick(findChild(screen, "addButton"))
            const dialog = screen.addHabitDialog
            tryVerify(() => dialog.opened)
            accept(dialog)
            wait(50)
            verify(dialog.opened)
            compare(QmlTestFixture.eventCount(), 0)

            typeInto(findChild(dialog.contentItem, "nameField"), "  ")
            accept(dialog)
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 1)
            const habit = rowOf("habitView", 0)
            compare(habit.title, "  ")
            compare(habit.checkInCount, 0)
            const stored = QmlTestFixture.event(habit.eventId)
            verify(stored.isHabit && stored.isImportant && !stored.isUrgent)
            compare(stored.startTime.getTime(), new Date(2025, 2, 6).getTime())
            tryVerify(() => findVisible(screen, "countText") !== null)
            compare(findVisible(screen, "countText").text, "已坚持 0 天")
            verify(!findVisible(screen, "latestLabels"))
        }

        function test_addCountdownRefusalsThenPicks() {
            show(2)
            mouseClick(findChild(screen, "addButton"))
            const dialog = screen.countdownDialog
            tryVerify(() => dialog.opened)
            const row = findChild(dialog.contentItem, "deadlineRow")
            compare(row.text, "选择截止时间")

            typeInto(findChild(dialog.contentItem, "nameField"), "Exam")
            accept(dialog)
            tryCompare(screen.snackBar, "text", "请输入名称并选择截止日期")
            verify(dialog.opened)

            // Picking a day and cancelling the time keeps the row as it was.
            const picker = dialog.picker
            mouseClick(row)
            tryVerify(() => picker.datePicker.opened)
            compare(picker.datePicker.selectedDate.getDate(), 7) // tomorrow shown first
            compare(picker.datePicker.firstDate.getDate(), 6)
            compare(picker.datePicker.lastDate.getFullYear(), 2030)
            mouseClick(findChild(picker.datePicker.contentItem, "day_20"))
            mouseClick(findChild(picker.datePicker.footer, "acceptButton"))
            tryVerify(() => picker.timePicker.opened)
            compare(picker.timePicker.hour, 0)
            compare(picker.timePicker.minute, 0)
            mouseClick(findChild(picker.timePicker.footer, "rejectButton"))
            tryVerify(() => !picker.timePicker.visible)
            compare(row.text, "选择截止时间")

            mouseClick(row)
            tryVerify(() => picker.datePicker.opened)
            mouseClick(findChild(picker.datePicker.contentItem, "day_20"))
            mouseClick(findChild(picker.datePicker.footer, "acceptButton"))
            tryVerify(() => picker.timePicker.opened)
            picker.timePicker.hourTumbler.currentIndex = 14
            picker.timePicker.minuteTumbler.currentIndex = 5
            mouseClick(findChild(picker.timePicker.footer, "acceptButton"))
            tryCompare(row, "text", "截止: 2025-03-20 14:05")
            tryVerify(() => !picker.timePicker.visible)
            compare(dialog.model.title, "Exam")
            accept(dialog)
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 1)
            const countdown = rowOf("countdownView", 0)
            compare(countdown.title, "Exam")
            compare(countdown.timeLeft, "14 天")
            const stored = QmlTestFixture.event(countdown.eventId)
            verify(stored.isCountdown && stored.isImportant && !stored.isUrgent)
            compare(stored.deadline.getTime(), new Date(2025, 2, 20, 14, 5).getTime())
            verify(!stored.startTime)
        }

        function test_checkInSortsAndDisablesTheButton() {
            const id = QmlTestFixture.addEvent({
                title: "Read", isImportant: true, isUrgent: false, isHabit: true,
                startTime: new Date(2025, 2, 1),
                streakDates: [new Date(2025, 2, 5), new Date(2025, 2, 3), new Date(2025, 2, 4)]
            })
            show(1)
            const button = findVisible(screen, "checkInButton")
            verify(button.enabled)
            compare(button.text, "打卡")
            mouseClick(button)
            QmlTestFixture.flush()
            const dates = QmlTestFixture.event(id).streakDates.map(d => d.getDate())
            compare(dates, [3, 4, 5, 6])
            tryVerify(() => {
                const b = findVisible(screen, "checkInButton")
                return b && !b.enabled && b.text === "今日已打卡"
            })
            compare(findVisible(screen, "countText").text, "已坚持 4 天")
        }

        // The card of the habit with this title.
        function habitCard(title) {
            let item = findVisible(screen, "habitTitle", t => t.text === title)
            while (item && item.checkInCount === undefined)
                item = item.parent
            return item
        }

        function test_endedHabitIsMarkedAndRestored() {
            const endedId = QmlTestFixture.addEvent({
                title: "Piano", isImportant: true, isUrgent: false, isHabit: true,
                isCompleted: true, startTime: new Date(2025, 2, 1),
                streakDates: [new Date(2025, 2, 2)]
            })
            QmlTestFixture.addEvent({
                title: "Walk", isImportant: true, isUrgent: false, isHabit: true,
                startTime: new Date(2025, 2, 1)
            })
            show(1)
            const open = habitCard("Walk")
            verify(!findChild(open, "endedTag").visible)
            verify(!findChild(open, "restoreHabitButton").visible)

            const ended = habitCard("Piano")
            const tag = findChild(ended, "endedTag")
            verify(tag.visible)
            compare(tag.text, "已结束")
            verify(!findChild(ended, "checkInButton").visible)
            const restore = findChild(ended, "restoreHabitButton")
            compare(restore.text, "恢复")
            mouseClick(restore)
            QmlTestFixture.flush()
            const stored = QmlTestFixture.event(endedId)
            verify(!stored.isCompleted)
            compare(stored.streakDates.map(d => d.getDate()), [2])
            tryVerify(() => !findChild(habitCard("Piano"), "endedTag").visible)
            verify(findChild(habitCard("Piano"), "checkInButton").visible)
        }

        function test_restoreCheckinAndTask() {
            const habitId = QmlTestFixture.addEvent({
                title: "Run", isImportant: true, isUrgent: true, isHabit: true,
                streakDates: [new Date(2025, 2, 2), new Date(2025, 2, 4)]
            })
            const taskId = QmlTestFixture.addEvent({
                title: "Report", isImportant: false, isUrgent: false, isCompleted: true,
                startTime: new Date(2025, 2, 4, 9, 0), endTime: new Date(2025, 2, 4, 10, 30)
            })
            show(0)
            // Two days, newest first, each under its heading.
            compare(findChild(screen, "completedView").count, 3)
            const entries = [0, 1, 2].map(i => rowOf("completedView", i))
            compare(entries.map(e => e.ListView.section),
                    ["2025年03月04日", "2025年03月04日", "2025年03月02日"])
            compare(entries.map(e => e.title + e.suffix),
                    ["Run  (打卡)", "Report  (03-04 09:00 - 10:30)", "Run  (打卡)"])
            tryVerify(() => findVisible(screen, "dayHeading", h => h.text === "2025年03月02日"))

            const checkin = findVisible(screen, "restoreButton", b => {
                let card = b
                while (card && card.checkinDate === undefined)
                    card = card.parent
                return b.toolTipText === "撤销今日打卡" && card.checkinDate.getDate() === 4
            })
            mouseClick(checkin)
            compare(screen.snackBar.text, "已撤销该日的打卡记录")
            QmlTestFixture.flush()
            // The first card of the newest day is the 4 March check-in.
            compare(QmlTestFixture.event(habitId).streakDates.map(d => d.getDate()), [2])

            tryVerify(() => findVisible(screen, "restoreButton", b => b.toolTipText === "还原任务"))
            mouseClick(findVisible(screen, "restoreButton", b => b.toolTipText === "还原任务"))
            compare(screen.snackBar.text, "已还原到任务列表")
            QmlTestFixture.flush()
            verify(!QmlTestFixture.event(taskId).isCompleted)
            tryCompare(screen.records.completedTasks, "count", 1)
        }

        // A long history shows its newest days first and the older ones as the wheel reaches
        // them, in order, down to the oldest.
        function test_longHistoryComesAsItScrolls() {
            const days = 60
            for (let d = 0; d < days; ++d) {
                for (let k = 0; k < 2; ++k)
                    QmlTestFixture.addEvent({ title: "T" + d + "-" + k, isCompleted: true,
                                              startTime: new Date(2025, 0, 1 + d, 9 + k, 0) })
            }
            show(0)
            const view = findChild(screen, "completedView")
            verify(view.count > 0 && view.count < 2 * days)
            compare(rowOf("completedView", 0).title, "T" + (days - 1) + "-0")
            // Turned until the last rows came, however slowly the machine draws.
            tryVerify(() => {
                mouseWheel(view, view.width / 2, view.height / 2, 0, -480)
                return view.count === 2 * days && view.atYEnd
            }, 60000)
            const last = rowOf("completedView", 2 * days - 1)
            compare(last.title, "T0-1")
            compare(last.ListView.section, "2025年01月01日")
        }

        function test_dialogsAreMadeWhenFirstOpened() {
            QmlTestFixture.addEvent({ title: "Done", isImportant: true, isUrgent: false, isCompleted: true })
            show(0)
            verify(screen.addHabitDialog === null && screen.countdownDialog === null)
            for (const name of ["confirmDeleteRecord", "habitEditDialog", "confirmDeleteHabit",
                                "countdownEditDialog", "confirmDeleteCountdown"])
                compare(findChild(screen, name), null, name)
            mouseClick(findVisible(screen, "deleteButton"))
            const confirm = findChild(screen, "confirmDeleteRecord")
            tryVerify(() => confirm && confirm.opened)
            mouseClick(findChild(confirm.footer, "rejectButton"))
            tryVerify(() => !confirm.visible)
            mouseClick(findVisible(screen, "deleteButton"))
            tryVerify(() => confirm.opened)
            compare(findChild(screen, "confirmDeleteRecord"), confirm)
            mouseClick(findChild(confirm.footer, "rejectButton"))
            tryVerify(() => !confirm.visible)
            compare(QmlTestFixture.eventCount(), 1)
        }

        function test_deleteCompletedTaskAfterConfirmation() {
            const taskId = QmlTestFixture.addEvent({
                title: "Old", isImportant: true, isUrgent: false, isCompleted: true
            })
            show(0)
            mouseClick(findVisible(screen, "deleteButton"))
            const confirm = findChild(screen, "confirmDeleteRecord")
            tryVerify(() => confirm.opened)
            compare(confirm.title, "删除记录")
            compare(confirm.text, "确定要永久删除这条已完成的记录吗？")
            accept(confirm)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 0)
        }

        function test_editHabitKeepsTheFirstDay() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            const id = QmlTestFixture.addEvent({
                title: "Swim", isImportant: true, isUrgent: false, isHabit: true,
                startTime: new Date(2025, 2, 1, 7, 0), endTime: new Date(2025, 2, 1, 8, 0)
            })
            show(1)
            mouseClick(findVisible(screen, "editButton"))
            const dialog = findChild(screen, "habitEditDialog")
            tryVerify(() => dialog.opened)
            const start = findChild(dialog.contentItem, "startRow")
            compare(start.text, "开始: 07:00")
            mouseClick(start)
            tryVerify(() => dialog.picker.timePicker.opened)
            dialog.picker.timePicker.hourTumbler.currentIndex = 9
            mouseClick(findChild(dialog.picker.timePicker.footer, "acceptButton"))
            // The stored end, 08:00 on the first day, lies before today 09:00.
            tryCompare(findChild(dialog.contentItem, "endRow"), "text", "结束: 10:00")
            tryVerify(() => !dialog.picker.timePicker.visible)
            const field = findChild(dialog.contentItem, "nameField")
            mouseClick(field)
            field.cursorPosition = field.length
            keyClick("s")
            compare(dialog.model.title, "Swims")
            accept(dialog)
            tryVerify(() => !dialog.visible)
            QmlTestFixture.flush()
            const stored = QmlTestFixture.event(id)
            compare(stored.title, "Swims")
            compare(stored.startTime.getTime(), new Date(2025, 2, 1, 9, 0).getTime())
            compare(stored.endTime.getTime(), new Date(2025, 2, 1, 10, 0).getTime())
        }

        function test_deleteHabitRemovesItsCheckins() {
            QmlTestFixture.addEvent({
                title: "Draw", isImportant: true, isUrgent: false, isHabit: true,
                streakDates: [new Date(2025, 2, 2)]
            })
            show(1)
            mouseClick(findVisible(screen, "deleteButton"))
            const confirm = findChild(screen, "confirmDeleteHabit")
            tryVerify(() => confirm.opened)
            compare(confirm.text, "确定要删除这个长期计划吗？\n所有打卡记录将被一并清除且无法恢复。")
            accept(confirm)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 0)
            tryCompare(screen.records.completedTasks, "count", 0)
        }

        function test_editCountdownRefusesEmptyNameThenDeletes() {
            const id = QmlTestFixture.addEvent({
                title: "Trip", isImportant: true, isUrgent: false, isCountdown: true,
                deadline: new Date(2025, 2, 8, 18, 30)
            })
            show(2)
            compare(rowOf("countdownView", 0).timeLeft, "2 天")
            mouseClick(findVisible(screen, "editButton"))
            const dialog = findChild(screen, "countdownEditDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.title, "编辑倒计时")
            const field = findChild(dialog.contentItem, "nameField")
            mouseClick(field)
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            accept(dialog)
            tryCompare(screen.snackBar, "text", "请输入名称并选择截止时间")
            verify(dialog.opened)
            mouseClick(findChild(dialog.footer, "rejectButton"))
            tryVerify(() => !dialog.visible)
            compare(QmlTestFixture.event(id).title, "Trip")

            mouseClick(findVisible(screen, "deleteButton"))
            const confirm = findChild(screen, "confirmDeleteCountdown")
            tryVerify(() => confirm.opened)
            compare(confirm.title, "删除倒计时")
            accept(confirm)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 0)
        }
    }
}
