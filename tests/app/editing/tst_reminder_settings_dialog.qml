import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    id: root
    width: 900
    height: 800

    Component { id: reminderDialog; ReminderSettingsDialog {} }

    SignalSpy { id: settingsSpy; target: ReminderSettingsNotifier; signalName: "stateChanged" }

    TestCase {
        name: "ReminderSettingsDialog"
        when: windowShown

        function init() {
            QmlTestFixture.reset()
            for (let q = 0; q < 4; ++q) {
                ReminderSettingsNotifier.updateEnabled(q, true)
                ReminderSettingsNotifier.updateMinutesBefore(q, 30)
            }
            settingsSpy.clear()
        }

        function openDialog() {
            const dialog = createTemporaryObject(reminderDialog, root)
            dialog.open()
            tryVerify(() => dialog.opened)
            return dialog
        }

        function row(dialog, index) {
            return findChild(dialog.contentItem, "rule_" + index)
        }

        function test_rowsInBoardOrder() {
            const dialog = openDialog()
            compare(dialog.contentItem.width, 420)
            const labels = ["重要且紧急", "重要不紧急", "紧急不重要", "不重要不紧急"]
            for (let i = 0; i < 4; ++i) {
                compare(row(dialog, i).label, labels[i])
                compare(findChild(row(dialog, i), "leadTimeBox").displayText, "30 分钟")
            }
        }

        function test_switchOffGreysTheDropDown() {
            const dialog = openDialog()
            const box = findChild(row(dialog, 0), "leadTimeBox")
            verify(box.enabled)
            mouseClick(findChild(row(dialog, 0), "enabledSwitch"))
            tryVerify(() => !box.enabled)
            verify(!ReminderSettingsNotifier.rules[0].enabled)
            compare(box.displayText, "30 分钟")
            mouseClick(box)
            wait(200)
            verify(!box.popup.visible)

            mouseClick(findChild(row(dialog, 0), "enabledSwitch"))
            tryVerify(() => box.enabled)
            verify(ReminderSettingsNotifier.rules[0].enabled)
            compare(box.displayText, "30 分钟")
        }

        function test_choosing45InUrgentNotImportantStoresIt() {
            const dialog = openDialog()
            const box = findChild(row(dialog, 2), "leadTimeBox")
            mouseClick(box)
            tryVerify(() => box.popup.opened)
            const entries = box.popup.contentItem
            tryVerify(() => entries.itemAtIndex(4) !== null)
            compare(entries.itemAtIndex(4).text, "45 分钟")
            mouseClick(entries.itemAtIndex(4))
            tryVerify(() => !box.popup.visible)
            compare(ReminderSettingsNotifier.rules[2].minutesBefore, 45)
            compare(box.displayText, "45 分钟")
            compare(ReminderSettingsNotifier.rules[1].minutesBefore, 30)
        }

        function test_storedValueOutsideTheOfferIsShown() {
            ReminderSettingsNotifier.updateMinutesBefore(1, 7)
            const dialog = openDialog()
            const box = findChild(row(dialog, 1), "leadTimeBox")
            compare(box.count, 9)
            compare(box.displayText, "7 分钟")
            compare(box.currentIndex, 1)
        }

        function test_openingAndClosingWritesNothing() {
            const dialog = openDialog()
            const close = findChild(dialog.footer, "rejectButton")
            compare(close.text, "关闭")
            mouseClick(close)
            tryVerify(() => !dialog.visible)
            compare(settingsSpy.count, 0)
        }
    }
}
