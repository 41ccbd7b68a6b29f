import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    id: root
    width: 800
    height: 700
    visible: true

    Component {
        id: barComponent
        SmartInputBar {
            width: root.width
            y: root.height - height
        }
    }

    TestCase {
        name: "SmartInputBar"
        when: windowShown

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            QmlTestFixture.reset()
        }

        function createBar() {
            const bar = createTemporaryObject(barComponent, root)
            verify(bar)
            return bar
        }

        // Taps into the entry and types; Chinese goes in as committed input-method text.
        function typeInto(bar, text) {
            mouseClick(bar.entry)
            bar.entry.insert(bar.entry.cursorPosition, text)
        }

        function openSheet(bar, text) {
            typeInto(bar, text)
            keyClick(Qt.Key_Return)
            tryVerify(() => bar.sheet !== null && bar.sheet.opened)
            return bar.sheet
        }

        function field(sheet, name) {
            const item = findChild(sheet.contentItem, name)
            verify(item, name)
            return item
        }

        function test_sendButtonAppearsOnTapAndWithText() {
            const bar = createBar()
            verify(!bar.sendButton.visible)
            bar.entry.insert(0, "开会")
            verify(bar.sendButton.visible) // text alone shows it
            bar.entry.clear()
            verify(!bar.sendButton.visible)
            mouseClick(bar.entry)
            verify(bar.activated)
            verify(bar.sendButton.visible)
        }

        function test_blankEntryOpensNothing() {
            const bar = createBar()
            mouseClick(bar.entry)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            mouseClick(bar.sendButton)
            wait(100)
            compare(bar.sheet, null)
            compare(bar.entry.text, "  ")
        }

        function test_submitShowsTheParsedValues() {
            const bar = createBar()
            const sheet = openSheet(bar, "明天下午3点 开会 紧急")
            compare(field(sheet, "titleField").text, "开会")
            verify(field(sheet, "urgentBox").checked)
            verify(!field(sheet, "importantBox").checked)
            compare(field(sheet, "startRow").text, "开始时间: 3月11日 周二 15:00")
            compare(field(sheet, "endRow").text, "结束时间: 3月11日 周二 16:00")
            compare(bar.entry.text, "明天下午3点 开会 紧急")
            // The words read are marked in the typed text.
            const row = field(sheet, "readingRow")
            const marked = []
            for (let i = 0; i < row.children.length; ++i) {
                const piece = row.children[i]
                if (piece.recognised === true)
                    marked.push(piece.children[0].text)
            }
            compare(marked, ["明天下午3点", "紧急"])
        }

        function test_sendButtonSubmitsWithoutATimeOnTheSelectedDay() {
            SelectedDateProvider.value = new Date(2025, 2, 14)
            const bar = createBar()
            typeInto(bar, "买菜 在超市")
            mouseClick(bar.sendButton)
            tryVerify(() => bar.sheet !== null && bar.sheet.opened)
            compare(field(bar.sheet, "startRow").text, "开始时间: 3月14日 周五 00:00")
            compare(field(bar.sheet, "endRow").text, "结束时间: 3月14日 周五 01:00")
            compare(field(bar.sheet, "locationField").text, "超市")
        }

        function test_pickingALaterStartMovesTheEnd() {
            const bar = createBar()
            const sheet = openSheet(bar, "明天下午3点 开会")
            mouseClick(field(sheet, "startRow"))
            const datePicker = sheet.picker.datePicker
            tryVerify(() => datePicker.opened)
            mouseClick(findChild(datePicker.contentItem, "day_20"))
            mouseClick(findChild(datePicker.footer, "acceptButton"))
            const timePicker = sheet.picker.timePicker
            tryVerify(() => timePicker.opened)
            compare(timePicker.hour, 15) // the start's own time of day
            timePicker.hourTumbler.currentIndex = 9
            timePicker.minuteTumbler.currentIndex = 30
            mouseClick(findChild(timePicker.footer, "acceptButton"))
            tryCompare(field(sheet, "startRow"), "text", "开始时间: 3月20日 周四 09:30")
            compare(field(sheet, "endRow").text, "结束时间: 3月20日 周四 10:30")
        }

        function test_cancellingAPickChangesNothing() {
            const bar = createBar()
            const sheet = openSheet(bar, "明天下午3点 开会")
            mouseClick(field(sheet, "endRow"))
            const datePicker = sheet.picker.datePicker
            tryVerify(() => datePicker.opened)
            mouseClick(findChild(datePicker.footer, "rejectButton"))
            tryVerify(() => !datePicker.visible)
            verify(!sheet.picker.timePicker.visible)
            verify(sheet.opened)
            compare(field(sheet, "endRow").text, "结束时间: 3月11日 周二 16:00")
        }

        function test_confirmAddsTheEventAndClearsTheBar() {
            const bar = createBar()
            const sheet = openSheet(bar, "明天下午3点 开会 在会议室 紧急")
            // An emptied title is accepted.
            mouseClick(field(sheet, "titleField"))
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Backspace)
            compare(sheet.model.title, "")
            mouseClick(field(sheet, "importantBox"))
            verify(sheet.model.important)
            mouseClick(field(sheet, "confirmButton"))
            tryVerify(() => bar.sheet === null)
            QmlTestFixture.flush()
            tryCompare(PlanEventsNotifier, "count", 1)
            compare(bar.entry.text, "")
            verify(!bar.activated)
            verify(!bar.sendButton.visible)
            verify(!bar.entry.activeFocus)
        }

        function test_confirmStoresTheSheetsValues() {
            const bar = createBar()
            const sheet = openSheet(bar, "明天下午3点 开会 在会议室 紧急")
            const id = sheet.model.confirm() // the button's own path is checked above
            QmlTestFixture.flush()
            const stored = QmlTestFixture.event(id)
            compare(stored.title, "开会")
            verify(stored.isUrgent)
            verify(!stored.isImportant)
            compare(stored.location, "会议室")
            compare(stored.startTime.getTime(), new Date(2025, 2, 11, 15, 0).getTime())
            compare(stored.endTime.getTime(), new Date(2025, 2, 11, 16, 0).getTime())
        }

        function test_dismissingAddsNothingAndKeepsTheEntry_data() {
            return [
                { tag: "above the sheet", x: root.width / 2, y: 5 },
                { tag: "beside the sheet", x: 10, y: root.height / 2 },
            ]
        }

        function test_dismissingAddsNothingAndKeepsTheEntry(data) {
            const bar = createBar()
            openSheet(bar, "开会")
            mouseClick(root, data.x, data.y)
            tryVerify(() => bar.sheet === null)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 0)
            compare(bar.entry.text, "开会")
            verify(bar.activated)
            verify(bar.sendButton.visible)
        }
    }
}
