pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Orvelle

// Picks an hour and minute (24-hour) on two tumblers. timePicked gets the initial time's day at
// the picked hour and minute, seconds zero.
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
        width: 72
        height: 200
        visibleItemCount: 5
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
            height: parent.height / parent.visibleItemCount
            radius: AppTheme.buttonRadius
            color: AppTheme.withAlpha(AppTheme.primary, 0.12)
            z: -1
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        TimeTumbler {
            id: hourTumbler
            objectName: "hourTumbler"
            model: 24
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
        }
    }
}
