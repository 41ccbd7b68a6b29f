pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Orvelle

// The third tab: the selected day as 24 hour rows of 80 px with the day's events laid over
// them, and today's current time as a line. The model decides which cards there are, where
// and in which lane; this screen draws them.
Rectangle {
    id: screen

    color: AppTheme.background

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
                onClicked: datePicker.openWith(SelectedDateProvider.value, DayRanges.planFirst,
                                               DayRanges.planLast)
            }
        }

        Flickable {
            id: timelineView
            objectName: "timelineView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            // Room above 00:00 and below 24:00 so the labels on the outer lines show whole.
            contentHeight: timeline.height + 2 * timeline.y
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ListScrollBar {}

            Item {
                id: timeline
                objectName: "timeline"
                y: 8
                width: timelineView.width
                height: 24 * cards.hourHeight

                // Cards lie right of the labels' rule and 12 px short of the right edge; the
                // cards of an overlap group share that width in equal lanes.
                function laneWidth(lanes) {
                    return (width - 61 - 12) / lanes
                }
                function laneX(lane, lanes) {
                    return 61 + lane * laneWidth(lanes)
                }

                Repeater {
                    model: 24
                    HourRow {
                        required property int index
                        objectName: "hourRow_" + index
                        hour: index
                        y: index * cards.hourHeight
                        width: timeline.width
                        onEventDropped: (eventId, hour) => cards.dropOnHour(eventId, hour)
                    }
                }

                Repeater {
                    model: TimelineModel {
                        id: cards
                        dark: AppTheme.dark
                        // The hours in sight and four either side, so a scroll finds its cards made.
                        firstHour: Math.max(0, Math.floor(timelineView.contentY / hourHeight) - 4)
                        lastHour: Math.min(23, Math.floor((timelineView.contentY + timelineView.height)
                                                          / hourHeight) + 4)
                    }
                    TimelineCard {
                        required property int lane
                        required property int lanes
                        objectName: "card_" + eventId
                        x: timeline.laneX(lane, lanes) + 6
                        width: timeline.laneWidth(lanes) - 6
                    }
                }

                Repeater {
                    model: cards.overflows
                    HiddenCardsBadge {
                        required property int index
                        required property var modelData
                        objectName: "hiddenCards_" + index
                        count: modelData.count
                        x: timeline.laneX(modelData.lane, modelData.lanes) + 6
                        y: modelData.top + 2
                        width: Math.min(implicitWidth, timeline.laneWidth(modelData.lanes) - 6)
                        onClicked: {
                            hiddenEvents.events = cards.hiddenEvents(index)
                            const below = mapToItem(screen, 0, height + 4)
                            hiddenEvents.x = Math.min(below.x, screen.width - hiddenEvents.width - 8)
                            hiddenEvents.y = Math.min(below.y, screen.height - hiddenEvents.height - 8)
                            hiddenEvents.open()
                        }
                    }
                }

                // Today's current time, across the cards.
                Rectangle {
                    objectName: "nowLine"
                    visible: cards.showsNow
                    x: 61 - height
                    y: cards.nowTop - height / 2
                    width: timeline.width - x - 12
                    height: 2
                    color: AppTheme.error
                    // A dot on the labels' rule.
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 61 - parent.x - width / 2
                        width: 8
                        height: 8
                        radius: 4
                        color: parent.color
                    }
                }
            }
            // Over the hours in sight, wherever the day is scrolled to, on a patch of the
            // background, so that no hour line runs through its text.
            Rectangle {
                parent: timelineView
                anchors.centerIn: parent
                visible: cards.dayEmpty
                width: Math.min(timelineView.width - 32, 360) + 32
                height: emptyHint.height + 24
                radius: 16
                color: AppTheme.background
                EmptyHint {
                    id: emptyHint
                    objectName: "emptyHint"
                    iconName: "timeline"
                    text: "该日无行程"
                    hint: "在下方输入，例如「下午3点 开会」"
                }
            }
        }
    }

    HiddenEventsPopup {
        id: hiddenEvents
        objectName: "hiddenEvents"
        onEventChosen: eventId => editDialog.openFor(eventId)
    }
    EventEditDialog {
        id: editDialog
        objectName: "editDialog"
        calendarForm: false
    }
    DatePickerDialog {
        id: datePicker
        objectName: "datePicker"
        onDatePicked: date => SelectedDateProvider.value = date
    }
}
