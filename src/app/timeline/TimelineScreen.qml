pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Orvelle

// The third tab: the selected day as 24 hour rows of 80 px with the day's events laid over
// them. The model decides which cards there are and where; this screen draws them.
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
                        objectName: "card_" + eventId
                        x: 61 + 6
                        width: timeline.width - x - 12
                    }
                }

                Repeater {
                    model: cards.hiddenCounts
                    HiddenCardsBadge {
                        required property int index
                        required property int modelData
                        objectName: "hiddenCards_" + index
                        visible: modelData > 0
                        count: modelData
                        x: timeline.width - width - 16
                        y: index * cards.hourHeight + 6
                    }
                }
            }
        }
    }

    DatePickerDialog {
        id: datePicker
        objectName: "datePicker"
        onDatePicked: date => SelectedDateProvider.value = date
    }
}
