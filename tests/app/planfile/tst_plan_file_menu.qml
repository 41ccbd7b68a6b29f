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
        name: "PlanFileMenu"
        when: windowShown

        function init() {
            QmlTestFixture.reset()
        }

        // The records tab's header offers both entries, and what the model reports reaches
        // the screen's snack bar.
        function test_entriesAndMessage() {
            const screen = createTemporaryObject(screenComponent, root)
            waitForRendering(screen)
            const button = findChild(screen, "planFileButton")
            verify(button && button.visible)
            mouseClick(button)
            tryCompare(button.menu, "opened", true)
            compare(button.menu.count, 2)
            compare(button.menu.itemAt(0).text, "导出")
            compare(button.menu.itemAt(1).text, "导入")
            button.menu.close()

            button.model.finished("已导出 2 个事件", false)
            tryCompare(screen.snackBar, "text", "已导出 2 个事件")
            verify(screen.snackBar.showing)
            compare(screen.snackBar.actionText, "")
            screen.snackBar.hide()
        }

        // A name typed into the save dialog that no file has yet gets the export (with the
        // filter's suffix), and the open dialog reads it back.
        function test_exportToANewNameAndImportIt() {
            QmlTestFixture.addEvent({ title: "晨会", isImportant: true, isUrgent: false })
            QmlTestFixture.addEvent({ title: "复盘", isImportant: false, isUrgent: true })
            const screen = createTemporaryObject(screenComponent, root)
            waitForRendering(screen)
            const button = findChild(screen, "planFileButton")
            const newName = QmlTestFixture.documentsFolder() + "/新计划"

            button.exportDialog.file = newName
            button.exportDialog.accept()
            tryCompare(screen.snackBar, "text", "已导出 2 个事件", 30000)

            button.importDialog.file = newName + ".ics"
            button.importDialog.accept()
            tryCompare(screen.snackBar, "text", "已导入 2 个事件", 30000)
            compare(QmlTestFixture.eventCount(), 2)
        }

        // An import replaces "meeting" and adds "report"; "撤销" in its snack bar takes back
        // exactly that, and a redo brings it back.
        function test_undoAnImport() {
            QmlTestFixture.addEvent({ id: "meeting", title: "旧的会", location: "家",
                                      isImportant: true, isUrgent: false, sortOrder: 4 })
            const before = QmlTestFixture.event("meeting")
            const screen = createTemporaryObject(screenComponent, root)
            waitForRendering(screen)
            const button = findChild(screen, "planFileButton")

            button.model.importFrom(Qt.resolvedUrl("two_tasks.ics"))
            tryCompare(screen.snackBar, "text", "已导入 2 个事件", 30000)
            compare(screen.snackBar.actionText, "撤销")
            compare(QmlTestFixture.eventCount(), 2)
            compare(QmlTestFixture.event("meeting").title, "开会")
            const imported = QmlTestFixture.event("meeting")

            const action = findChild(screen.snackBar, "snackBarAction")
            tryVerify(() => action.visible && action.opacity > 0)
            waitForRendering(screen)
            mouseClick(action)
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 1)
            compare(QmlTestFixture.event("meeting"), before)
            compare(QmlTestFixture.event("report"), {})

            PlanHistory.redo()
            QmlTestFixture.flush()
            compare(QmlTestFixture.eventCount(), 2)
            compare(QmlTestFixture.event("meeting"), imported)
        }
    }
}
