import QtQuick
import Orvelle

// One event of a quadrant cell. Press and hold for 500 ms to carry it; drop another event on
// it to put that event right before it. Focused by Tab: Enter opens it, Space toggles it and
// Delete asks to delete it. The cell and the board act on what it signals.
Item {
    id: card

    required property int index
    required property string eventId
    required property string title
    required property string timeText
    required property bool done
    required property string location
    // Whether this card is the one being carried, and whether a drop would land before it.
    property bool carried: false
    property bool insertionShown: false

    // A long press took the card up; it follows the pointer (points in window coordinates)
    // until the press ends, dropped there or not.
    signal dragStarted(string eventId, string title, point scenePoint)
    signal dragMoved(point scenePoint)
    signal dragEnded(bool dropIt)
    signal editRequested(string eventId)
    signal doneToggled(string eventId)
    signal deleteRequested(string eventId)
    // A carried event came over this card or left it; one was dropped on it.
    signal dropHovered(string eventId, bool hovered)
    signal eventDropped(string draggedId, string targetId)

    objectName: "card_" + title
    height: body.height + 10
    opacity: carried ? 0.5 : 1

    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: (done ? "已完成 " : "") + timeText + (location !== "" ? " " + location : "")
    Accessible.onPressAction: editRequested(eventId)
    Keys.onReturnPressed: editRequested(eventId)
    Keys.onEnterPressed: editRequested(eventId)
    Keys.onSpacePressed: doneToggled(eventId)
    Keys.onDeletePressed: deleteRequested(eventId)
    onActiveFocusChanged: {
        if (activeFocus && ListView.view)
            ListView.view.positionViewAtIndex(index, ListView.Contain)
    }

    MouseArea {
        id: press
        anchors.fill: body
        pressAndHoldInterval: 500
        property bool carrying: false

        onPressAndHold: mouse => {
            preventStealing = true
            carrying = true
            // This card holds the pointer until the release, so the list must keep it even when
            // it scrolls out of sight.
            card.DelegateModel.inPersistedItems = true
            card.dragStarted(card.eventId, card.title, press.mapToItem(null, mouse.x, mouse.y))
        }
        onPositionChanged: mouse => {
            if (carrying)
                card.dragMoved(press.mapToItem(null, mouse.x, mouse.y))
        }
        onReleased: finish(true)
        onCanceled: finish(false)
        onClicked: mouse => {
            const p = mapToItem(titleText, mouse.x, mouse.y)
            if (titleText.contains(p))
                card.editRequested(card.eventId)
        }

        function finish(dropIt) {
            if (!carrying)
                return
            carrying = false
            preventStealing = false
            card.dragEnded(dropIt)
            // Last, as the list may now let go of a card out of sight (it deletes it later).
            card.DelegateModel.inPersistedItems = false
        }
    }
    // A store change rebuilds the list; a carried card lost that way ends its drag.
    Component.onDestruction: {
        if (press.carrying)
            card.dragEnded(false)
    }

    // One line of detail under the title, behind its icon; absent when it has no text.
    component DetailLine: Text {
        property alias iconName: detailIcon.name
        property alias iconY: detailIcon.y

        // Its own choice, whether or not the card is on screen.
        readonly property bool shown: text !== ""

        width: parent.width
        visible: shown
        leftPadding: 20
        font.pixelSize: 12
        color: AppTheme.onSurfaceVariant

        Icon {
            id: detailIcon
            y: (parent.height - height) / 2
            size: 14
            color: AppTheme.onSurfaceVariant
        }
    }

    Card {
        id: body
        width: parent.width
        height: content.implicitHeight + 2 * padding
        radius: 16
        padding: 10

        // Laid out by hand rather than by a positioner, which would place the lines only at the
        // next polish: the list needs each card's height when it makes the card.
        Item {
            id: content
            width: parent.width
            implicitHeight: placeLine.shown ? placeLine.y + placeLine.height
                                            : timeLine.shown ? timeLine.y + timeLine.height
                                                             : titleRow.height

            // Box, title and pencil side by side, each centred on the row's height.
            Item {
                id: titleRow
                width: parent.width
                height: implicitHeight
                implicitHeight: Math.max(doneBox.implicitHeight, titleText.implicitHeight,
                                         editButton.implicitHeight)

                TickBox {
                    id: doneBox
                    objectName: "doneBox"
                    anchors.verticalCenter: parent.verticalCenter
                    checked: card.done
                    // The card's Space does this for the keyboard.
                    focusPolicy: Qt.NoFocus
                    Accessible.name: "完成「" + card.title + "」"
                    // The store decides; the box shows what it publishes.
                    nextCheckState: () => checkState
                    onClicked: card.doneToggled(card.eventId)
                }
                Text {
                    id: titleText
                    objectName: "cardTitle"
                    anchors.left: doneBox.right
                    anchors.right: editButton.left
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    font.strikeout: card.done
                    wrapMode: Text.Wrap
                    color: AppTheme.withAlpha(AppTheme.onSurface, card.done ? 0.4 : 0.9)
                }
                IconButton {
                    id: editButton
                    objectName: "editButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "edit"
                    iconSize: 18
                    implicitWidth: 32
                    implicitHeight: 32
                    toolTipText: "编辑"
                    focusPolicy: Qt.NoFocus
                    onClicked: card.editRequested(card.eventId)
                }
            }
            DetailLine {
                id: timeLine
                objectName: "timeLine"
                y: titleRow.height + 4
                iconName: "schedule"
                iconY: 0
                text: card.timeText
            }
            DetailLine {
                id: placeLine
                objectName: "placeLine"
                y: (timeLine.shown ? timeLine.y + timeLine.height : titleRow.height) + 4
                iconName: "place"
                text: card.location
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    // On the card's edge: the list clips anything outside it.
    FocusRing {
        anchors.fill: body
        anchors.margins: 0
        radius: body.radius
        shown: card.activeFocus
    }

    // The place of insertion, in the gap above the card.
    Rectangle {
        objectName: "insertionLine"
        visible: card.insertionShown
        y: -6
        width: parent.width
        height: 2
        color: AppTheme.primary
    }

    DropArea {
        anchors.fill: parent
        keys: ["orvelle/plan-event"]
        onEntered: drag => {
            // A card refuses itself; the cell then takes the drop.
            if (drag.source.eventId === card.eventId) {
                drag.accepted = false
                return
            }
            card.dropHovered(card.eventId, true)
        }
        onExited: card.dropHovered(card.eventId, false)
        onDropped: drop => {
            card.eventDropped(drop.source.eventId, card.eventId)
            drop.accept()
        }
    }
}
