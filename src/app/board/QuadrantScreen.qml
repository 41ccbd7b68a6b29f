pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvelle

// The first tab: the date strip, the header controls and the four quadrant cells of the
// selected day. The cells' models decide what they show; this screen only lays them out and
// carries the one floating card of a drag between them.
Rectangle {
    id: screen

    // The event being carried, or "" when no drag is under way, and where it is held (window
    // coordinates).
    property string draggedEventId: ""
    property point dragScenePoint

    readonly property var quadrants: [
        { quadrant: Quadrant.ImportantUrgent, icon: "warning" },
        { quadrant: Quadrant.ImportantNotUrgent, icon: "star_border" },
        { quadrant: Quadrant.UrgentNotImportant, icon: "bolt" },
        { quadrant: Quadrant.NotImportantNotUrgent, icon: "local_cafe" }
    ]

    color: AppTheme.background

    function startDrag(eventId, title, scenePoint) {
        floatingCard.title = title
        floatingCard.eventId = eventId
        moveDrag(scenePoint)
        draggedEventId = eventId
        floatingCard.Drag.active = true
    }
    function moveDrag(scenePoint) {
        dragScenePoint = scenePoint
        const point = screen.mapFromItem(null, scenePoint.x, scenePoint.y)
        floatingCard.x = point.x - floatingCard.width / 2
        floatingCard.y = point.y - floatingCard.height / 2
    }
    // A drag looks for its target only when the carried card moves, so after a list scrolled
    // under a still pointer the card is nudged there and back to find what now lies beneath.
    function recheckDropTarget() {
        floatingCard.y += 0.5
        floatingCard.y -= 0.5
    }
    function endDrag(dropIt) {
        if (draggedEventId === "")
            return
        if (dropIt)
            floatingCard.Drag.drop()
        floatingCard.Drag.active = false
        draggedEventId = ""
    }

    function showEditEventDialog(eventId) {
        (editDialog.instance() as EventEditDialog).openFor(eventId)
    }
    function confirmDelete(eventId) {
        (editDialog.instance() as EventEditDialog).confirmDelete(eventId)
    }
    function showDatePicker(selected) {
        (datePicker.instance() as DatePickerDialog).openWith(selected, DayRanges.planFirst,
                                                          DayRanges.planLast)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        DateStripWidget {
            Layout.fillWidth: true
            Layout.preferredHeight: 120
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 4

            Rectangle {
                implicitWidth: appearanceButton.implicitWidth
                implicitHeight: appearanceButton.implicitHeight
                radius: 20
                color: AppTheme.withAlpha(AppTheme.surfaceContainerHighest, 0.5)

                IconButton {
                    id: appearanceButton
                    objectName: "appearanceButton"
                    anchors.fill: parent
                    iconName: AppThemeModeNotifier.dark ? "dark_mode" : "light_mode"
                    toolTipText: "外观设置"
                    onClicked: (appearanceMenu.instance() as AppearanceMenu).popup(
                                   appearanceButton, 0, appearanceButton.height)
                }
                PopupSlot {
                    id: appearanceMenu
                    sourceComponent: AppearanceMenu {
                        objectName: "appearanceMenu"
                    }
                }
            }
            IconButton {
                objectName: "reminderButton"
                iconName: "notifications_none"
                toolTipText: "提醒设置"
                onClicked: (reminderDialog.instance() as ReminderSettingsDialog).open()
            }
            SyncButton {}
            LaunchAtLoginChip {}
            IconButton {
                objectName: "addButton"
                iconName: "add"
                toolTipText: "添加事项"
                shortcut: "addEvent"
                onClicked: (addDialog.instance() as AddEventDialog).open()
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "todayButton"
                iconName: "today"
                toolTipText: "回到今天"
                shortcut: "today"
                onClicked: SelectedDateProvider.selectToday()
            }
            IconButton {
                objectName: "calendarButton"
                iconName: "calendar_month"
                toolTipText: "打开日历"
                onClicked: screen.showDatePicker(SelectedDateProvider.value)
            }
        }

        // Two rows of two equal cells in board order.
        Item {
            id: grid
            readonly property real gap: 12
            readonly property real cellWidth: (width - gap) / 2
            readonly property real cellHeight: (height - gap) / 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 12
            Layout.topMargin: 4

            Repeater {
                model: screen.quadrants
                QuadrantCell {
                    required property var modelData
                    required property int index
                    objectName: "cell_" + index
                    x: (index % 2) * (grid.cellWidth + grid.gap)
                    y: Math.floor(index / 2) * (grid.cellHeight + grid.gap)
                    width: grid.cellWidth
                    height: grid.cellHeight
                    draggedEventId: screen.draggedEventId
                    dragScenePoint: screen.dragScenePoint
                    onDragStarted: (eventId, title, scenePoint) =>
                                   screen.startDrag(eventId, title, scenePoint)
                    onDragMoved: scenePoint => screen.moveDrag(scenePoint)
                    onDragEnded: dropIt => screen.endDrag(dropIt)
                    onEditRequested: eventId => screen.showEditEventDialog(eventId)
                    onDeleteRequested: eventId => screen.confirmDelete(eventId)
                    onScrolledUnderDrag: screen.recheckDropTarget()
                    quadrant: modelData.quadrant
                    iconName: modelData.icon
                }
            }
        }
    }

    // Carried under the pointer during a drag; its centre is the drop point.
    Rectangle {
        id: floatingCard
        objectName: "floatingCard"

        property string eventId
        property string title

        visible: Drag.active
        z: 100
        width: 200
        height: floatingTitle.implicitHeight + 24
        radius: 12
        color: AppTheme.surfaceContainerHigh
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.outline, 0.3)
        Drag.keys: ["orvelle/plan-event"]
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
        Drag.source: floatingCard

        Text {
            id: floatingTitle
            anchors { fill: parent; margins: 12 }
            verticalAlignment: Text.AlignVCenter
            text: floatingCard.title
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 14
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppTheme.onSurface
        }
    }

    // Each made when first opened.
    PopupSlot {
        id: datePicker
        sourceComponent: DatePickerDialog {
            objectName: "datePicker"
            onDatePicked: date => SelectedDateProvider.value = date
        }
    }
    PopupSlot {
        id: editDialog
        sourceComponent: EventEditDialog {
            objectName: "editDialog"
            calendarForm: false
        }
    }
    PopupSlot {
        id: addDialog
        sourceComponent: AddEventDialog {
            objectName: "addDialog"
        }
    }
    PopupSlot {
        id: reminderDialog
        sourceComponent: ReminderSettingsDialog {
            objectName: "reminderDialog"
        }
    }
}
