import QtQuick
import QtQuick.Controls
import Orvelle

// One quadrant of the board: a header chip over the scrolling list of its cards and the end
// zone. The whole panel takes any drop that no card and no end zone takes. A drag is the
// board's: the cell reports its cards' drags and edits, and is told what is carried and where.
Item {
    id: quadrantCell

    // The event being carried on the board, or "", and where it is held (window coordinates).
    property string draggedEventId: ""
    property point dragScenePoint
    property int quadrant
    property string iconName

    // Which inner target shows its hover look; at most one does.
    property string hoveredCardId: ""
    property bool endZoneHovered: false
    readonly property bool dropHovered: cellDrop.containsDrag || hoveredCardId !== ""
                                        || endZoneHovered
    readonly property alias model: cellModel
    readonly property alias list: list

    signal dragStarted(string eventId, string title, point scenePoint)
    signal dragMoved(point scenePoint)
    signal dragEnded(bool dropIt)
    signal editRequested(string eventId)
    signal deleteRequested(string eventId)
    // The list scrolled under a carried card that did not move.
    signal scrolledUnderDrag()

    QuadrantCellModel {
        id: cellModel
        quadrant: quadrantCell.quadrant
        dark: AppTheme.dark
    }

    Shadow {
        anchors.fill: parent
        radius: 20
        elevation: 4
        color: AppTheme.shadow
        strength: 0.06
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: AppTheme.withAlpha(cellModel.color, quadrantCell.dropHovered ? 0.85 : 0.95)
    }

    DropArea {
        id: cellDrop
        objectName: "cellDrop"
        anchors.fill: parent
        keys: ["orvelle/plan-event"]
        onDropped: drop => {
            cellModel.dropOnCell(drop.source.eventId)
            drop.accept()
        }
    }

    Rectangle {
        id: headerChip
        objectName: "headerChip"
        x: 12
        y: 12
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: 32
        radius: 16
        color: AppTheme.withAlpha(AppTheme.surface, 0.6)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            Icon {
                name: quadrantCell.iconName
                size: 18
                color: AppTheme.onSurface
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: cellModel.label
                font.bold: true
                font.pixelSize: 14
                color: AppTheme.onSurface
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    ListView {
        id: list
        objectName: "cellList"
        anchors { fill: parent; margins: 12; topMargin: headerChip.y + headerChip.height + 8 }
        clip: true
        model: cellModel
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 4
        // A model reset (every store change) puts the list back at the top. The list does
        // that after this cell hears of the reset, so the old place is restored a moment later.
        property real keptContentY: 0
        // The card the keyboard was on: it gets the focus back when the reset makes it anew.
        property string keptFocusId: ""
        Connections {
            target: cellModel
            function onModelAboutToBeReset() {
                list.keptContentY = list.contentY
            }
            function onModelReset() {
                // qmllint: Qt 6.4's own type files declare Qt.callLater a QJSValue property, not a method.
                Qt.callLater(list.restoreKeptContentY) // qmllint disable type
            }
        }
        // A closing dialog gives the list the focus when the card it was opened from was
        // made anew meanwhile: the new card takes it.
        onActiveFocusChanged: {
            if (!activeFocus || Window.activeFocusItem !== list)
                return
            for (let i = 0; i < contentItem.children.length; ++i) {
                const card = contentItem.children[i] as QuadrantEventCard
                if (card && card.eventId === keptFocusId) {
                    card.forceActiveFocus(Qt.TabFocusReason)
                    return
                }
            }
        }
        function restoreKeptContentY() {
            contentY = clampedContentY(keptContentY)
        }

        function clampedContentY(y) {
            return Math.max(originY - topMargin,
                            Math.min(y, originY + contentHeight - height))
        }

        // While a carried card is held near the top or bottom of the list, the list scrolls.
        Timer {
            interval: 16
            repeat: true
            running: quadrantCell.draggedEventId !== ""
            onTriggered: {
                const held = list.mapFromItem(null, quadrantCell.dragScenePoint)
                if (held.x < 0 || held.x > list.width)
                    return
                const next = list.clampedContentY(
                               list.contentY + cellModel.edgeScrollStep(held.y, list.height))
                if (next === list.contentY)
                    return
                list.contentY = next
                quadrantCell.scrolledUnderDrag()
            }
        }

        ScrollBar.vertical: ListScrollBar {
            pinned: true
        }

        // qmllint: Qt 6.4 cannot create a ListView footer from a bound component, so this
        // file stays unbound and the card and the end zone reach the cell by its id.
        // qmllint disable unqualified
        delegate: QuadrantEventCard {
            id: card
            width: ListView.view.width - 12
            carried: quadrantCell.draggedEventId === card.eventId
            insertionShown: quadrantCell.hoveredCardId === card.eventId
            onDragStarted: (eventId, title, scenePoint) =>
                           quadrantCell.dragStarted(eventId, title, scenePoint)
            onDragMoved: scenePoint => quadrantCell.dragMoved(scenePoint)
            onDragEnded: dropIt => quadrantCell.dragEnded(dropIt)
            onEditRequested: eventId => quadrantCell.editRequested(eventId)
            onDoneToggled: eventId => cellModel.toggleDone(eventId)
            onDeleteRequested: eventId => quadrantCell.deleteRequested(eventId)
            onActiveFocusChanged: if (activeFocus) list.keptFocusId = eventId
            Component.onCompleted: {
                if (list.activeFocus && list.keptFocusId === eventId)
                    forceActiveFocus(Qt.TabFocusReason)
            }
            onDropHovered: (eventId, hovered) => {
                if (hovered)
                    quadrantCell.hoveredCardId = eventId
                else if (quadrantCell.hoveredCardId === eventId)
                    quadrantCell.hoveredCardId = ""
            }
            onEventDropped: (draggedId, targetId) => {
                quadrantCell.hoveredCardId = ""
                cellModel.dropOnCard(draggedId, targetId)
            }
        }

        footer: Item {
            id: endZone
            objectName: "endZone"
            width: list.width - 12
            height: 50

            Rectangle {
                anchors.fill: parent
                radius: 12
                visible: endZoneDrop.containsDrag
                color: AppTheme.withAlpha(AppTheme.surfaceContainerHighest, 0.35)
                Text {
                    anchors.centerIn: parent
                    text: "拖拽至此添加"
                    font.pixelSize: 13
                    color: AppTheme.onSurfaceVariant
                }
            }
            DropArea {
                id: endZoneDrop
                anchors.fill: parent
                keys: ["orvelle/plan-event"]
                onEntered: quadrantCell.endZoneHovered = true
                onExited: quadrantCell.endZoneHovered = false
                onDropped: drop => {
                    quadrantCell.endZoneHovered = false
                    cellModel.dropOnEndZone(drop.source.eventId)
                    drop.accept()
                }
            }
        }
        // qmllint enable unqualified
    }

    EmptyHint {
        objectName: "emptyHint"
        parent: list
        shown: list.count === 0
        hint: "拖动事项到这里，或在下方输入"
    }
}
