import QtQuick
import Orvelle

// Floating snack bars at the bottom of its parent: show(text, durationMs) replaces the one
// showing. Durations: standardDuration (4 s) for refusals, shortDuration (1.5 s) for
// confirmations.
Item {
    id: host

    readonly property int standardDuration: 4000
    readonly property int shortDuration: 1500
    readonly property bool showing: hideTimer.running
    property string text

    function show(message, durationMs) {
        text = message
        hideTimer.interval = durationMs === undefined ? standardDuration : durationMs
        hideTimer.restart()
    }

    function hide() {
        hideTimer.stop()
    }

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: 16
    height: bar.height
    z: 100

    Timer {
        id: hideTimer
    }

    Item {
        id: bar
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(host.width, Math.max(message.implicitWidth + 32, 344))
        height: Math.max(48, message.implicitHeight + 28)
        opacity: host.showing ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Shadow {
            anchors.fill: parent
            elevation: AppTheme.snackBarElevation
            radius: AppTheme.snackBarRadius
            strength: 0.12
        }
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.snackBarRadius
            color: AppTheme.inverseSurface
        }
        Text {
            id: message
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            text: host.text
            textFormat: Text.PlainText
            color: AppTheme.inverseOnSurface
            font.pixelSize: 14
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
    }
}
