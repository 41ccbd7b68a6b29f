import QtQuick
import QtTest
import Orvelle
import OrvelleTest
import OrvelleA11yTest

// A screen reader's walk over every tab, with something on each: no interactive item may go
// without a name.
Item {
    id: root
    width: 1200
    height: 800
    visible: true

    Component {
        id: homeComponent
        HomeScreen { anchors.fill: parent }
    }

    AccessibilityAudit {
        id: audit
    }

    TestCase {
        name: "AccessibleControls"
        when: windowShown

        property HomeScreen home: null

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            QmlTestFixture.reset()
            const today = new Date(2025, 2, 10)
            QmlTestFixture.addEvent({ title: "开会", isImportant: true, isUrgent: true,
                                      startTime: new Date(2025, 2, 10, 10, 0),
                                      endTime: new Date(2025, 2, 10, 11, 0), location: "三楼" })
            QmlTestFixture.addEvent({ title: "读书", isImportant: true, isUrgent: false, isHabit: true,
                                      startTime: new Date(2025, 2, 1, 7, 0),
                                      endTime: new Date(2025, 2, 1, 8, 0),
                                      streakDates: [new Date(2025, 2, 9)] })
            QmlTestFixture.addEvent({ title: "考试", isCountdown: true,
                                      deadline: new Date(2025, 5, 1, 9, 0) })
            QmlTestFixture.addEvent({ title: "交报告", isImportant: false, isUrgent: true,
                                      isCompleted: true, startTime: new Date(2025, 2, 9, 15, 0) })
            home = createTemporaryObject(homeComponent, root)
            verify(home)
        }

        function unnamed() {
            return audit.unnamedControls(root.Window.contentItem)
        }

        function test_everyTabNamesItsControls_data() {
            return [0, 1, 2, 3, 4].map(i => ({ tag: "tab " + i, index: i }))
        }

        function test_everyTabNamesItsControls(data) {
            home.selectTab(data.index)
            // The fade's old view is gone after 220 ms.
            wait(400)
            compare(unnamed(), [])
        }

        function test_dialogsNameTheirControls_data() {
            return [
                { tag: "add", open: shortcuts => shortcuts.openAddDialog(), dialog: "addDialog" },
                { tag: "shortcut sheet", open: shortcuts => shortcuts.openSheet(), dialog: "sheet" }
            ]
        }

        function test_dialogsNameTheirControls(data) {
            const shortcuts = findChild(home, "appShortcuts")
            data.open(shortcuts)
            const dialog = shortcuts[data.dialog]
            tryVerify(() => dialog.opened)
            compare(unnamed(), [])
            dialog.close()
            tryVerify(() => !dialog.visible)
        }
    }
}
