pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Orvelle

// The quick-input bar under the first three tabs: one line such as 「明天下午3点 开会 紧急」 is
// parsed and reviewed in a confirmation sheet; nothing is stored before the user confirms.
Item {
    id: bar

    // Set by tapping into the entry; cleared once an event has been added.
    property bool activated: false
    readonly property alias entry: entry
    readonly property alias sendButton: send
    // The open confirmation sheet, or null.
    property SmartInputSheet sheet: null

    implicitHeight: field.implicitHeight + 16

    function submit() {
        const next = sheetComponent.createObject(bar) as SmartInputSheet
        if (!next.model.open(entry.text)) {
            next.destroy()
            return
        }
        sheet = next
        next.open()
    }

    Component {
        id: sheetComponent
        SmartInputSheet {
            id: newSheet
            onConfirmed: {
                entry.clear()
                entry.focus = false
                bar.activated = false
            }
            onClosed: {
                // Closing hands the focus back; a confirmed entry must not keep it.
                if (wasConfirmed)
                    entry.focus = false
                if (bar.sheet === newSheet)
                    bar.sheet = null
                newSheet.destroy()
            }
        }
    }

    Rectangle {
        id: field
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        implicitHeight: 48
        radius: height / 2
        color: AppTheme.surfaceContainerHigh

        T.TextField {
            id: entry
            objectName: "inputEntry"
            anchors.left: parent.left
            anchors.right: send.visible ? send.left : parent.right
            anchors.rightMargin: send.visible ? 4 : 16
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            leftPadding: 20
            font.pixelSize: 15
            color: AppTheme.onSurface
            selectionColor: AppTheme.withAlpha(AppTheme.primary, 0.4)
            selectedTextColor: AppTheme.onSurface
            placeholderText: "输入任务，如\"开会\""
            placeholderTextColor: AppTheme.onSurfaceVariant
            verticalAlignment: TextInput.AlignVCenter
            background: null
            Accessible.name: "输入任务"

            // The template draws no hint of its own.
            Text {
                x: entry.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                visible: entry.length === 0 && entry.preeditText.length === 0
                text: entry.placeholderText
                font: entry.font
                color: entry.placeholderTextColor
            }
            onPressed: bar.activated = true
            onAccepted: bar.submit()
        }

        IconButton {
            id: send
            objectName: "sendButton"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.activated || entry.text.length > 0
            iconName: "send"
            iconColor: AppTheme.primary
            toolTipText: "发送"
            onClicked: bar.submit()
        }
    }
}
