pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Orvelle

// "确认添加日程": one row per proposed event, all ticked at first; a tap anywhere on a row
// ticks or unticks it. Confirming adds the ticked ones and says how many.
AppDialog {
    id: dialog

    property AiConfirmationModel proposals

    signal confirmed(int added)

    title: "确认添加日程"
    acceptText: "确认添加"
    rejectText: "取消"

    onAccepted: confirmed(proposals.confirm())
    onDismissed: proposals.clear()

    Repeater {
        model: dialog.proposals
        T.AbstractButton {
            id: row
            required property int index
            required property string title
            required property string timeRange
            required property bool selected
            objectName: "confirmationRow"
            width: parent ? parent.width : 0
            implicitHeight: rowLayout.implicitHeight + 8
            hoverEnabled: true
            onClicked: dialog.proposals.toggle(index)

            background: Rectangle {
                radius: 8
                color: AppTheme.withAlpha(AppTheme.onSurface, row.down ? 0.12 : row.hovered ? 0.06 : 0)
            }

            RowLayout {
                id: rowLayout
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 8
                CheckBox {
                    objectName: "confirmationCheck"
                    checkable: false
                    checked: row.selected
                    onClicked: dialog.proposals.toggle(row.index)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: AppTheme.onSurface
                        elide: Text.ElideRight
                    }
                    Text {
                        text: row.timeRange
                        font.pixelSize: 12
                        color: AppTheme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
