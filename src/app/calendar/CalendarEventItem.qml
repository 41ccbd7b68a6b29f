import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvelle

// One event of the selected day's list: the quadrant bar, the check box, the title and pencil
// that open the edit dialog, the time line and the place. Focused by Tab: Enter opens it, Space
// toggles it and Delete asks to delete it.
Rectangle {
    id: item

    required property string eventId
    required property string title
    required property string timeText
    required property string location
    required property bool done
    required property color barColor

    signal doneToggled(string eventId, bool done)
    signal editRequested(string eventId)
    signal deleteRequested(string eventId)

    implicitHeight: body.implicitHeight + 20
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: (done ? "已完成 " : "") + timeText + (location !== "" ? " " + location : "")
    Accessible.onPressAction: editRequested(eventId)
    Keys.onReturnPressed: editRequested(eventId)
    Keys.onEnterPressed: editRequested(eventId)
    Keys.onSpacePressed: doneToggled(eventId, !done)
    Keys.onDeletePressed: deleteRequested(eventId)

    FocusRing {
        radius: item.radius + 3
        shown: item.activeFocus
    }
    radius: 14
    color: AppTheme.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.outline, 0.16)

    // The bar's left corners follow the card's edge with radius 4; its right edge is square.
    Rectangle {
        id: bar
        objectName: "quadrantBar"
        x: 1
        y: 1
        width: 6
        height: parent.height - 2
        radius: 4
        color: item.barColor
        Rectangle {
            anchors.right: parent.right
            width: parent.width - parent.radius
            height: parent.height
            color: parent.color
        }
    }

    ColumnLayout {
        id: body
        anchors.left: bar.right
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            CheckBox {
                id: check
                objectName: "completeBox"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                padding: 0
                focusPolicy: Qt.NoFocus
                Accessible.name: "完成「" + item.title + "」"
                checked: item.done
                Material.accent: AppTheme.primary
                onToggled: {
                    item.doneToggled(item.eventId, checked)
                    // The model decides what a click changes; the box shows the stored value.
                    checked = Qt.binding(() => item.done)
                }
            }
            Text {
                objectName: "itemTitle"
                Layout.fillWidth: true
                text: item.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Bold
                color: AppTheme.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
                TapHandler { onTapped: item.editRequested(item.eventId) }
            }
            IconButton {
                objectName: "editButton"
                iconName: "edit"
                iconSize: 18
                iconColor: AppTheme.secondary
                toolTipText: "编辑"
                focusPolicy: Qt.NoFocus
                onClicked: item.editRequested(item.eventId)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Icon {
                Layout.alignment: Qt.AlignTop
                name: "access_time_filled"
                size: 16
                color: AppTheme.outline
            }
            Text {
                objectName: "timeText"
                Layout.fillWidth: true
                text: item.timeText
                font.pixelSize: 13
                color: AppTheme.outline
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: item.location !== ""
            spacing: 6
            Icon {
                name: "place"
                size: 16
                color: AppTheme.outline
            }
            Text {
                objectName: "locationText"
                Layout.fillWidth: true
                text: item.location
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: AppTheme.outline
                elide: Text.ElideRight
            }
        }
    }
}
