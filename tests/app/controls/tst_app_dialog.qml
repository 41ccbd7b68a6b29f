import QtQuick
import QtQuick.Controls
import QtTest
import Orvelle

Item {
    width: 600
    height: 360

    AppDialog {
        id: dialog
        title: "删除事件"
        Text { text: "确定要删除吗？" }
    }

    AppDialog {
        id: tall
        title: "编辑"
        Repeater {
            model: 12
            AppTextField { width: parent.width; label: "字段 " + index }
        }
    }

    AppDialog {
        id: form
        title: "表单"
        acceptText: "保存"
        Text { text: "说明" }
        AppTextField { objectName: "nameField"; width: parent.width; label: "名称" }
        CheckBox { objectName: "flagBox"; text: "重要" }
    }

    SignalSpy { id: acceptedSpy; target: dialog; signalName: "accepted" }
    SignalSpy { id: formAcceptedSpy; target: form; signalName: "accepted" }
    SignalSpy { id: formDismissedSpy; target: form; signalName: "dismissed" }
    SignalSpy { id: dismissedSpy; target: dialog; signalName: "dismissed" }

    TestCase {
        name: "AppDialog"
        when: windowShown

        function init() {
            acceptedSpy.clear()
            dismissedSpy.clear()
            formAcceptedSpy.clear()
            formDismissedSpy.clear()
            dialog.destructive = false
            dialog.closeOnAccept = true
            form.acceptEnabled = true
        }

        function cleanup() {
            dialog.close()
            tall.close()
            form.close()
            tryVerify(() => !dialog.visible && !tall.visible && !form.visible)
        }

        function openForm() {
            form.open()
            tryVerify(() => form.opened)
            return findChild(form.contentItem, "nameField")
        }

        function test_firstFieldHasTheFocusOnOpening() {
            verify(openForm().activeFocus)
            tall.open()
            tryVerify(() => tall.opened)
            const fields = tall.flickable.contentItem.children[0].children
            let first = null
            for (let i = 0; i < fields.length; ++i) {
                if (fields[i].label === "字段 0")
                    first = fields[i]
            }
            verify(first.activeFocus)
        }

        function test_enterInAFieldActsAsTheEmphasisedAction() {
            openForm()
            keyClick("a")
            keyClick(Qt.Key_Return)
            compare(formAcceptedSpy.count, 1)
            tryVerify(() => !form.visible)

            openForm()
            form.acceptEnabled = false
            keyClick(Qt.Key_Enter)
            verify(form.opened)
            compare(formAcceptedSpy.count, 1)
        }

        function test_enterAcceptsADialogWithoutFields() {
            dialog.acceptText = "确定"
            dialog.open()
            tryVerify(() => dialog.opened)
            keyClick(Qt.Key_Return)
            compare(acceptedSpy.count, 1)
        }

        function test_tabReachesTheActionsAndEnterPressesTheFocusedOne() {
            openForm()
            keyClick(Qt.Key_Tab)
            verify(findChild(form.contentItem, "flagBox").activeFocus)
            keyClick(Qt.Key_Space)
            verify(findChild(form.contentItem, "flagBox").checked)
            keyClick(Qt.Key_Tab)
            const reject = findChild(form.footer, "rejectButton")
            verify(reject.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(findChild(form.footer, "acceptButton").activeFocus)
            keyClick(Qt.Key_Backtab)
            keyClick(Qt.Key_Return)
            tryCompare(formDismissedSpy, "count", 1)
            compare(formAcceptedSpy.count, 0)
        }

        function test_escapeCancels() {
            openForm()
            keyClick("a")
            keyClick(Qt.Key_Escape)
            tryCompare(formDismissedSpy, "count", 1)
            compare(formAcceptedSpy.count, 0)
        }

        function test_destructiveActionIsRedText() {
            dialog.acceptText = "删除"
            dialog.destructive = true
            dialog.open()
            tryVerify(() => dialog.opened)
            verify(!findChild(dialog.footer, "acceptButton").visible)
            const remove = findChild(dialog.footer, "destructiveButton")
            verify(remove.visible)
            compare(remove.contentItem.color, AppTheme.error)
            mouseClick(remove)
            compare(acceptedSpy.count, 1)
            tryVerify(() => !dialog.visible)
            compare(dismissedSpy.count, 0)
        }

        function test_ownerDecidesWhenNotClosingOnAccept() {
            dialog.acceptText = "保存"
            dialog.closeOnAccept = false
            dialog.open()
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog.footer, "acceptButton"))
            verify(dialog.opened)
            compare(acceptedSpy.count, 0)
        }

        function test_cancelDismisses() {
            dialog.open()
            tryVerify(() => dialog.opened)
            compare(findChild(dialog.footer, "rejectButton").text, "取消")
            mouseClick(findChild(dialog.footer, "rejectButton"))
            tryCompare(dismissedSpy, "count", 1)
            compare(acceptedSpy.count, 0)
        }

        function test_contentScrollsInASmallWindow() {
            tall.open()
            tryVerify(() => tall.opened)
            verify(tall.height <= 360 - 2 * tall.margins)
            verify(tall.flickable.contentHeight > tall.flickable.height)
            verify(findChild(tall.footer, "acceptButton").visible)
        }
    }
}
