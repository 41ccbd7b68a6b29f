pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Orvelle

// The second tab: the month calendar with a marker per event of each day, and the list of the
// selected day. The model decides markers and list; this screen keeps the page and the form.
Rectangle {
    id: screen

    // The calendar's form and the day whose page it shows; the page starts on the selected day.
    property int calendarFormat: CalendarPaging.Month
    property date focusedDay: new Date()

    color: AppTheme.background

    function showEditEventDialog(eventId) {
        editDialog.openFor(eventId)
    }

    Component.onCompleted: focusedDay = SelectedDateProvider.value

    CalendarModel {
        id: dayModel
        dark: AppTheme.dark
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Text {
            objectName: "screenTitle"
            text: "日历视图"
            font.pixelSize: 20
            font.weight: Font.Bold
            color: AppTheme.onSurface
            Layout.bottomMargin: 4
        }

        Rectangle {
            objectName: "calendarCard"
            Layout.fillWidth: true
            implicitHeight: calendar.implicitHeight + 16
            radius: 18
            color: AppTheme.surface
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.outline, 0.16)
            clip: true

            MonthCalendar {
                id: calendar
                objectName: "monthCalendar"
                anchors.fill: parent
                anchors.margins: 8
                firstDay: DayRanges.calendarFirst
                lastDay: DayRanges.calendarLast
                focusedDay: screen.focusedDay
                selectedDay: SelectedDateProvider.value
                today: dayModel.today
                calendarFormat: CalendarPaging.Month
                markerSource: dayModel
                onDayTapped: (day, focused) => {
                    if (dayModel.selectDay(day))
                        screen.focusedDay = focused
                }
                onPageChanged: focused => screen.focusedDay = focused
                onFormatChanged: format => {
                    if (format !== screen.calendarFormat)
                        screen.calendarFormat = format
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: dayList
                objectName: "dayList"
                anchors.fill: parent
                clip: true
                spacing: 8
                visible: dayModel.count > 0
                model: dayModel
                // The item the keyboard was on gets the focus back when a change makes it anew.
                property string keptFocusId: ""
                // A closing dialog gives the list the focus when the item it was opened from
                // was made anew meanwhile: the new item takes it.
                onActiveFocusChanged: {
                    if (!activeFocus || Window.activeFocusItem !== dayList)
                        return
                    for (let i = 0; i < contentItem.children.length; ++i) {
                        const item = contentItem.children[i] as CalendarEventItem
                        if (item && item.eventId === keptFocusId) {
                            item.forceActiveFocus(Qt.TabFocusReason)
                            return
                        }
                    }
                }
                delegate: CalendarEventItem {
                    objectName: "item_" + eventId
                    width: dayList.width
                    onDoneToggled: (eventId, done) => dayModel.setDone(eventId, done)
                    onEditRequested: eventId => screen.showEditEventDialog(eventId)
                    onDeleteRequested: eventId => editDialog.confirmDelete(eventId)
                    onActiveFocusChanged: if (activeFocus) dayList.keptFocusId = eventId
                    Component.onCompleted: {
                        if (dayList.activeFocus && dayList.keptFocusId === eventId)
                            forceActiveFocus(Qt.TabFocusReason)
                    }
                }
            }
            EmptyHint {
                objectName: "emptyText"
                shown: dayModel.count === 0
                text: "该日无行程"
                hint: "在下方输入，例如「明天下午3点 开会」"
            }
        }
    }

    EventEditDialog {
        id: editDialog
        objectName: "editDialog"
        calendarForm: true
    }
}
