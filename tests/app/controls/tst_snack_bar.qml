import QtQuick
import QtTest
import Orvelle

Item {
    width: 600
    height: 400

    SnackBarHost {
        id: host
    }

    TestCase {
        name: "SnackBarHost"
        when: windowShown

        function test_durations_data() {
            return [
                { tag: "confirmation", duration: 1500, before: 1200, after: 600 },
                { tag: "standard", duration: host.standardDuration, before: 3600, after: 700 }
            ]
        }

        function test_durations(data) {
            host.show("已添加", data.duration)
            compare(host.text, "已添加")
            verify(host.showing)
            wait(data.before)
            verify(host.showing, "hidden too early")
            tryVerify(() => !host.showing, data.after)
        }

        function test_newMessageReplacesAndRestarts() {
            host.show("一", host.shortDuration)
            wait(1000)
            host.show("二", host.shortDuration)
            compare(host.text, "二")
            wait(1000)
            verify(host.showing, "the second message keeps its full time")
            tryVerify(() => !host.showing, 1000)
        }

        function test_anActionRunsOnceHidesTheBarAndIsNotCarriedOver() {
            let runs = 0
            host.show("已删除「开会」", host.shortDuration, "撤销", () => ++runs)
            const button = findChild(host, "snackBarAction")
            tryVerify(() => button.visible)
            compare(button.text, "撤销")
            wait(host.shortDuration + 500)
            verify(host.showing, "a bar with an action leaves time to reach it")
            mouseClick(button)
            compare(runs, 1)
            verify(!host.showing)

            host.show("标题不能为空", host.shortDuration)
            verify(!button.visible)
            host.hide()
        }

        function test_defaultIsStandard() {
            host.show("标题不能为空")
            compare(host.standardDuration, 4000)
            compare(host.shortDuration, 1500)
            verify(host.showing)
            host.hide()
            verify(!host.showing)
        }
    }
}
