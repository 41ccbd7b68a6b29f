pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Orvelle

// The quick-input bar's confirmation sheet: slides up from the bottom, modal, and shows the
// typed phrase with what was recognised marked, and the parsed title, flags, place and times for
// review. Dragging it down or tapping outside closes it
// without adding anything. The bar makes a new sheet for every submission. The title field has
// the focus on opening; Enter outside a button confirms, Escape closes.
T.Drawer {
    id: sheet

    readonly property alias model: values
    readonly property alias picker: picker
    property bool wasConfirmed: false

    signal confirmed()

    function confirm() {
        values.confirm()
        wasConfirmed = true
        confirmed()
        close()
    }

    parent: T.Overlay.overlay
    edge: Qt.BottomEdge
    modal: true
    focus: true
    // Closing by drag only: an empty sheet must not be pulled up from the window's edge.
    dragMargin: 0
    width: Math.min(parent ? parent.width : 560, 560)
    x: parent ? (parent.width - width) / 2 : 0
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    implicitHeight: contentHeight + topPadding + bottomPadding
    contentHeight: column.implicitHeight
    leftPadding: 24
    rightPadding: 24
    topPadding: 24
    // Follows the on-screen keyboard where there is one.
    // qmllint: Qt 6.4's own type files give Qt.inputMethod the type QObject, not QInputMethod.
    bottomPadding: 24 + Qt.inputMethod.keyboardRectangle.height // qmllint disable type

    onVisibleChanged: if (visible) titleField.forceActiveFocus(Qt.TabFocusReason)

    enter: Transition { SmoothedAnimation { velocity: 5 } }
    exit: Transition { SmoothedAnimation { velocity: 5 } }

    // The drawer gives its dim item only the sheet's column and closes only on presses there;
    // the dim spans the window, and a press anywhere on it closes the sheet.
    T.Overlay.modal: Item {
        Rectangle {
            x: -parent.x
            y: -parent.y
            width: sheet.parent ? sheet.parent.width : 0
            height: sheet.parent ? sheet.parent.height : 0
            color: AppTheme.withAlpha(AppTheme.scrim, 0.32)
            MouseArea {
                anchors.fill: parent
                onPressed: sheet.close()
            }
        }
    }

    background: Rectangle {
        color: AppTheme.surfaceContainerLow
        radius: AppTheme.dialogRadius
        // Only the top corners are round.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    SmartInputModel { id: values }
    DateTimePicker { id: picker; owner: sheet }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12
            Keys.onReturnPressed: sheet.confirm()
            Keys.onEnterPressed: sheet.confirm()

            Text {
                text: "确认任务详情"
                font.pixelSize: 20
                font.bold: true
                color: AppTheme.onSurface
            }

            // The typed phrase with what was read marked, so a wrong reading shows before adding.
            Flow {
                objectName: "readingRow"
                Layout.fillWidth: true
                Repeater {
                    model: values.segments
                    delegate: Rectangle {
                        id: piece
                        required property var modelData
                        readonly property bool recognised: modelData.recognised
                        width: pieceText.implicitWidth + (recognised ? 6 : 0)
                        height: pieceText.implicitHeight + 4
                        radius: 4
                        color: recognised ? AppTheme.primaryContainer : "transparent"
                        Text {
                            id: pieceText
                            anchors.centerIn: parent
                            text: piece.modelData.text
                            font.pixelSize: 14
                            color: piece.recognised ? AppTheme.onPrimaryContainer
                                                    : AppTheme.onSurfaceVariant
                        }
                    }
                }
            }

            Text {
                objectName: "repeatText"
                visible: text.length > 0
                text: values.repeatText
                font.pixelSize: 13
                color: AppTheme.onSurfaceVariant
            }

            AppTextField {
                id: titleField
                objectName: "titleField"
                Layout.fillWidth: true
                label: "任务名称"
                text: values.title
                onTextEdited: values.title = text
            }

            Row {
                spacing: 16
                AppCheckBox {
                    objectName: "importantBox"
                    text: "重要"
                    checked: values.important
                    onToggled: values.important = checked
                }
                AppCheckBox {
                    objectName: "urgentBox"
                    text: "紧急"
                    checked: values.urgent
                    onToggled: values.urgent = checked
                }
            }

            AppTextField {
                objectName: "locationField"
                Layout.fillWidth: true
                label: "地点"
                text: values.location
                onTextEdited: values.location = text
            }

            TimePickRow {
                objectName: "startRow"
                Layout.fillWidth: true
                iconName: "calendar_month"
                text: values.startText
                onClicked: picker.pick(values.start, values.firstPickDay(), values.lastPickDay,
                                       t => values.pickStart(t))
            }

            TimePickRow {
                objectName: "endRow"
                Layout.fillWidth: true
                iconName: "schedule"
                text: values.endText
                onClicked: picker.pick(values.endPickInitial(), values.firstPickDay(),
                                       values.lastPickDay, t => values.pickEnd(t))
            }

            FilledButton {
                objectName: "confirmButton"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: "确认添加"
                onClicked: sheet.confirm()
            }
        }
    }
}
