import QtQuick
import QtQuick.Templates as T
import Orvelle

// Floating snack bars at the bottom of `area`: show(text, durationMs) replaces the one
// showing. Durations: standardDuration (4 s) for refusals, shortDuration (1.5 s) for
// confirmations. show(text, durationMs, actionText, action) adds a button that runs `action`
// and hides the bar; a bar with an action stays at least standardDuration, time to reach it.
Item {
    id: host

    readonly property int standardDuration: 4000
    readonly property int shortDuration: 1500
    readonly property bool showing: hideTimer.running
    property string text
    property string actionText
    property var action: null
    // What the bar floats at the bottom of: its parent, unless that reaches over bars it must
    // leave free (a text field, the tab bar), as the window's overlay does, where a host shows
    // over dialogs.
    property Item area: parent
    // The area in the parent's coordinates; its size is read here, so a resize moves the bar.
    readonly property rect areaBox: area && parent
                                    ? area.mapToItem(parent, 0, 0, area.width, area.height)
                                    : Qt.rect(0, 0, 0, 0)

    function show(message, durationMs, label, onAction) {
        text = message
        actionText = label === undefined ? "" : label
        action = actionText !== "" && onAction !== undefined ? onAction : null
        const requested = durationMs === undefined ? standardDuration : durationMs
        hideTimer.interval = action ? Math.max(requested, standardDuration) : requested
        hideTimer.restart()
    }

    function hide() {
        hideTimer.stop()
    }

    function runAction() {
        const chosen = action
        hide()
        if (chosen)
            chosen()
    }

    x: areaBox.x + 16
    y: areaBox.y + areaBox.height - 16 - height
    width: Math.max(0, areaBox.width - 32)
    height: bar.height
    z: 100

    Timer {
        id: hideTimer
    }

    Item {
        id: bar
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(host.width, Math.max(message.implicitWidth + actionButton.width + 32, 344))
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
            anchors.left: parent.left
            anchors.right: actionButton.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: actionButton.visible ? 8 : 16
            text: host.text
            textFormat: Text.PlainText
            color: AppTheme.inverseOnSurface
            font.pixelSize: 14
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
        T.Button {
            id: actionButton
            objectName: "snackBarAction"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: host.actionText !== ""
            width: visible ? implicitWidth : 0
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: 40
            leftPadding: AppTheme.textButtonPaddingH
            rightPadding: AppTheme.textButtonPaddingH
            text: host.actionText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            focusPolicy: Qt.NoFocus
            onClicked: host.runAction()

            contentItem: Text {
                text: actionButton.text
                font: actionButton.font
                color: AppTheme.inversePrimary
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: AppTheme.buttonRadius
                color: AppTheme.withAlpha(AppTheme.inversePrimary,
                                          actionButton.down ? 0.16 : actionButton.hovered ? 0.08 : 0)
            }
        }
    }
}
