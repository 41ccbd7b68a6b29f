pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Orvelle

// Picks an hour and minute (24-hour) on two tumblers, turned by dragging, the wheel, the arrow
// keys or typed digits (two hour digits move on to the minutes). timePicked gets the initial
// time's day at the picked hour and minute, seconds zero.
AppDialog {
    id: picker

    property date initialTime: new Date()
    readonly property int hour: hourTumbler.currentIndex
    readonly property int minute: minuteTumbler.currentIndex
    readonly property alias hourTumbler: hourTumbler
    readonly property alias minuteTumbler: minuteTumbler

    signal timePicked(date time)
    signal cancelled()

    function openWith(initial) {
        initialTime = initial
        open()
    }

    function reset() {
        hourTumbler.currentIndex = initialTime.getHours()
        minuteTumbler.currentIndex = initialTime.getMinutes()
    }

    title: "选择时间"
    preferredWidth: 320
    onAboutToShow: reset()
    onAccepted: timePicked(new Date(initialTime.getFullYear(), initialTime.getMonth(),
                                    initialTime.getDate(), hour, minute, 0, 0))
    onDismissed: cancelled()

    component TimeTumbler: Tumbler {
        id: tumbler

        // After a complete typed value.
        signal entryCompleted()

        readonly property real stepHeight: height / visibleItemCount

        width: 72
        height: 200
        visibleItemCount: 5
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.SpinBox
        Accessible.description: "上下键、滚轮或输入数字"
        onActiveFocusChanged: entry.resetEntry()

        Keys.onUpPressed: currentIndex = entry.stepped(currentIndex, -1)
        Keys.onDownPressed: currentIndex = entry.stepped(currentIndex, 1)
        Keys.onPressed: event => {
            const digit = "0123456789".indexOf(event.text)
            if (event.text.length !== 1 || digit < 0)
                return
            currentIndex = entry.typed(currentIndex, digit)
            event.accepted = true
        }

        TumblerInput {
            id: entry
            count: tumbler.count
            onEntryCompleted: tumbler.entryCompleted()
        }

        delegate: Component {
            Text {
                required property int index
                text: index < 10 ? "0" + index : index
                font.pixelSize: 28
                font.weight: Font.Medium
                color: tumbler.currentIndex === index ? AppTheme.primary : AppTheme.onSurfaceVariant
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (tumbler.visibleItemCount / 2)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: parent.width
            height: tumbler.stepHeight
            radius: AppTheme.buttonRadius
            color: AppTheme.withAlpha(AppTheme.primary, 0.12)
            border.width: tumbler.activeFocus ? 2 : 0
            border.color: AppTheme.primary
            z: -1
        }
        // The drum's own flick lags behind the pointer and overshoots: a drag here moves it by
        // whole steps under the pointer, and a click on a value turns it to the middle.
        MouseArea {
            property real pressY
            property int pressIndex
            property bool moved: false
            anchors.fill: parent
            // Above the drum, which would take the press.
            z: 1
            preventStealing: true
            onPressed: mouse => {
                tumbler.forceActiveFocus(Qt.MouseFocusReason)
                entry.resetEntry()
                pressY = mouse.y
                pressIndex = tumbler.currentIndex
                moved = false
            }
            onPositionChanged: mouse => {
                if (Math.abs(mouse.y - pressY) >= Qt.styleHints.startDragDistance)
                    moved = true
                if (moved)
                    tumbler.currentIndex = entry.dragged(pressIndex, mouse.y - pressY,
                                                         tumbler.stepHeight)
            }
            onClicked: mouse => {
                if (!moved)
                    tumbler.currentIndex = entry.dragged(pressIndex, height / 2 - mouse.y,
                                                         tumbler.stepHeight)
            }
            onWheel: wheel => tumbler.currentIndex = entry.wheeled(tumbler.currentIndex,
                                                                   wheel.angleDelta.y)
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        TimeTumbler {
            id: hourTumbler
            objectName: "hourTumbler"
            model: 24
            Accessible.name: "小时"
            onEntryCompleted: minuteTumbler.forceActiveFocus(Qt.TabFocusReason)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: ":"
            font.pixelSize: 28
            color: AppTheme.onSurface
        }
        TimeTumbler {
            id: minuteTumbler
            objectName: "minuteTumbler"
            model: 60
            Accessible.name: "分钟"
        }
    }
}
