import QtQuick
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

    SignalSpy { id: acceptedSpy; target: dialog; signalName: "accepted" }
    SignalSpy { id: dismissedSpy; target: dialog; signalName: "dismissed" }

    TestCase {
        name: "AppDialog"
        when: windowShown

        function init() {
            acceptedSpy.clear()
            dismissedSpy.clear()
            dialog.destructive = false
            dialog.closeOnAccept = true
        }

        function cleanup() {
            dialog.close()
            tall.close()
            tryVerify(() => !dialog.visible && !tall.visible)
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
