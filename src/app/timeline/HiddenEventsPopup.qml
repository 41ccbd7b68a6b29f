pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Orvelle

// The events a "+N" badge stands for, each in its quadrant colour with its times; choosing one
// asks for its editor. The list makes rows only for what is in sight, however many there are.
T.Popup {
    id: popup

    property alias events: list.model
    readonly property int rowHeight: 48

    signal eventChosen(string eventId)

    width: 280
    // From the count, not the list's content height, which is known only once rows are made.
    height: Math.min(list.count, 7.5) * rowHeight + topPadding + bottomPadding
    padding: 6
    modal: false
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    background: Item {
        Shadow {
            anchors.fill: parent
            elevation: AppTheme.cardElevation
            radius: AppTheme.cardRadius
            strength: 0.1
        }
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.cardRadius
            color: AppTheme.surfaceContainerHigh
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.outline, 0.2)
        }
    }

    ListView {
        id: list
        objectName: "hiddenEventsList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: T.ItemDelegate {
            id: row

            required property int index
            required property var modelData

            objectName: "hiddenEvent_" + index
            width: ListView.view.width
            implicitHeight: popup.rowHeight
            hoverEnabled: true
            onClicked: {
                popup.close()
                popup.eventChosen(row.modelData.eventId)
            }

            background: Rectangle {
                radius: 8
                color: AppTheme.withAlpha(AppTheme.onSurface, row.hovered ? 0.08 : 0)
            }
            contentItem: Row {
                spacing: 8
                leftPadding: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 32
                    radius: 3
                    color: AppTheme.withAlpha(row.modelData.quadrantColor,
                                              row.modelData.done ? 0.4 : 1.0)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 26
                    Text {
                        width: parent.width
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        font.strikeout: row.modelData.done
                        color: AppTheme.withAlpha(AppTheme.onSurface,
                                                  row.modelData.done ? 0.4 : 1.0)
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: row.modelData.detail
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: AppTheme.withAlpha(AppTheme.onSurface, 0.75)
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
