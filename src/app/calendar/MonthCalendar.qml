pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Orvelle

// A month calendar in three forms (month, two weeks, week; Sunday-first weeks) with day
// markers. Page arithmetic lives in CalendarPaging; this lays out and animates. The calendar
// keeps its own page and form and reports changes; the screen owns the selected day.
Item {
    id: calendar

    property date firstDay: new Date(1900, 0, 1)
    property date lastDay: new Date(2100, 11, 31)
    property date focusedDay: new Date()
    property date selectedDay
    // "Now" for the today mark; tests fix it.
    property date today: new Date()
    property int calendarFormat: CalendarPaging.Month
    // How many events each day has, drawn as up to four markers; no markers without it.
    property CalendarModel markerSource: null
    property int rowHeight: 52
    property int weekdayRowHeight: 16
    property int pageTurnDuration: 300
    property int formatChangeDuration: 200

    readonly property alias shownDays: shownPage
    readonly property int rowCount: shownDays.count / 7
    readonly property string title: Days.monthTitle(pageDay.getFullYear(), pageDay.getMonth())
    readonly property string formatButtonText: CalendarPaging.nextFormatLabel(calendarFormat)
    readonly property bool canTurnBack: CalendarPaging.canTurn(pageDay, calendarFormat, -1,
                                                               firstDay, lastDay)
    readonly property bool canTurnForward: CalendarPaging.canTurn(pageDay, calendarFormat, 1,
                                                                  firstDay, lastDay)
    // The day the shown page is built around; differs from focusedDay after a tap on a later
    // row of a two-weeks page, which must not move the page.
    property date pageDay: CalendarPaging.clampDay(focusedDay, firstDay, lastDay)
    // Bumped when the events behind the markers change, so every cell counts again.
    property int markerRevision: 0

    signal dayTapped(date day, date focusedDay)
    signal pageChanged(date focusedDay)
    signal formatChanged(int calendarFormat)

    function turnPage(step) {
        const canTurn = step > 0 ? canTurnForward : canTurnBack
        if (!canTurn)
            return false
        const next = CalendarPaging.turn(pageDay, calendarFormat, step, firstDay, lastDay)
        slide(step, function () { pageDay = next })
        setFocused(next)
        pageChanged(next)
        return true
    }

    function setFormat(format) {
        if (format === calendarFormat)
            return
        calendarFormat = format
        pageDay = CalendarPaging.clampDay(focusedDay, firstDay, lastDay)
        formatChanged(format)
    }

    function cycleFormat() {
        setFormat(CalendarPaging.nextFormat(calendarFormat))
    }

    function tapDay(day) {
        if (!Days.inRange(day, firstDay, lastDay))
            return false
        const onPage = shownDays.contains(day)
        const outsideMonth = calendarFormat === CalendarPaging.Month
                           && day.getMonth() !== pageDay.getMonth()
        if (!onPage || outsideMonth) {
            const step = Days.compareDays(day, pageDay) > 0 ? 1 : -1
            slide(step, function () { pageDay = Days.dayOf(day) })
        }
        setFocused(Days.dayOf(day))
        dayTapped(Days.dayOf(day), focusedDay)
        return true
    }

    function setFocused(day) {
        internalFocus = true
        focusedDay = day
        internalFocus = false
    }

    property bool internalFocus: false
    onFocusedDayChanged: {
        if (!internalFocus)
            pageDay = CalendarPaging.clampDay(focusedDay, firstDay, lastDay)
    }

    // Slides the current page out and the changed one in from the side of `step`.
    function slide(step, change) {
        slideAnimation.complete()
        outgoingDays.format = calendarFormat
        outgoingDays.pageDay = pageDay
        change()
        slideAnimation.direction = step
        slideAnimation.restart()
    }

    implicitWidth: 360
    implicitHeight: header.height + weekdays.height + pages.height

    Item {
        id: header
        width: parent.width
        height: 48

        IconButton {
            objectName: "previousPage"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            iconName: "chevron_left"
            toolTipText: "上一页"
            enabled: calendar.canTurnBack
            onClicked: calendar.turnPage(-1)
        }
        Text {
            objectName: "calendarTitle"
            anchors.centerIn: parent
            text: calendar.title
            font.pixelSize: 17
            color: AppTheme.onSurface
        }
        Rectangle {
            objectName: "formatButton"
            anchors.right: nextPage.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: formatLabel.implicitWidth + 20
            height: 28
            radius: 10
            color: AppTheme.withAlpha(AppTheme.primaryContainer, 0.75)
            Accessible.role: Accessible.Button
            Accessible.name: calendar.formatButtonText
            Accessible.onPressAction: calendar.cycleFormat()
            Text {
                id: formatLabel
                anchors.centerIn: parent
                text: calendar.formatButtonText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: AppTheme.onPrimaryContainer
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: calendar.cycleFormat()
            }
        }
        IconButton {
            id: nextPage
            objectName: "nextPage"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "chevron_right"
            toolTipText: "下一页"
            enabled: calendar.canTurnForward
            onClicked: calendar.turnPage(1)
        }
    }

    Connections {
        target: calendar.markerSource
        function onMarkersChanged() {
            calendar.markerRevision++
        }
    }

    CalendarWeekdays {
        id: weekdays
        anchors.top: header.bottom
        width: parent.width
        height: calendar.weekdayRowHeight
    }

    component DayCell: Item {
        id: cell
        required property date day
        readonly property bool selectable: Days.inRange(day, calendar.firstDay, calendar.lastDay)
        readonly property bool isToday: Days.sameDay(day, calendar.today)
        readonly property bool isSelected: Days.sameDay(day, calendar.selectedDay)
        readonly property bool outsideMonth: day.getMonth() !== calendar.pageDay.getMonth()
        // Reads markerRevision so that the count is taken again when the events change.
        readonly property int markers: calendar.markerRevision >= 0 && selectable
                                       && calendar.markerSource
                                       ? Math.min(4, calendar.markerSource.markerCount(day)) : 0
        objectName: "cell_" + day.getFullYear() + "-" + (day.getMonth() + 1) + "-" + day.getDate()
        width: calendar.width / 7
        height: calendar.rowHeight
        Accessible.role: Accessible.Button
        Accessible.name: day.toLocaleDateString(Qt.locale("zh_CN"), "yyyy年M月d日 dddd")
        Accessible.selectable: selectable
        Accessible.selected: isSelected
        Accessible.onPressAction: if (selectable) calendar.tapDay(day)

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 4
            width: 36
            height: 36
            radius: 18
            color: cell.isSelected ? AppTheme.primary
                 : cell.isToday ? AppTheme.withAlpha(AppTheme.primary, 0.2) : "transparent"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 4
            height: 36
            verticalAlignment: Text.AlignVCenter
            text: cell.day.getDate()
            font.pixelSize: 15
            color: !cell.selectable ? AppTheme.withAlpha(AppTheme.onSurface, 0.3)
                 : cell.isSelected ? AppTheme.onPrimary
                 : cell.outsideMonth ? AppTheme.outline : AppTheme.onSurface
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            spacing: 2
            Repeater {
                model: cell.markers
                Rectangle {
                    width: 6
                    height: 6
                    radius: 3
                    color: AppTheme.tertiary
                }
            }
        }
    }

    component CalendarPage: Grid {
        required property CalendarPageModel days
        columns: 7
        width: calendar.width
        Repeater {
            model: parent.days
            DayCell {}
        }
    }

    Item {
        id: pages
        anchors.top: weekdays.bottom
        width: parent.width
        height: calendar.rowCount * calendar.rowHeight
        clip: true
        Behavior on height {
            NumberAnimation { duration: calendar.formatChangeDuration; easing.type: Easing.OutCubic }
        }

        CalendarPage {
            id: outgoingPage
            objectName: "outgoingPage"
            visible: slideAnimation.running
            days: CalendarPageModel { id: outgoingDays }
        }
        CalendarPage {
            id: currentPage
            objectName: "currentPage"
            days: CalendarPageModel {
                id: shownPage
                pageDay: calendar.pageDay
                format: calendar.calendarFormat
            }
        }

        ParallelAnimation {
            id: slideAnimation
            property int direction: 1
            NumberAnimation {
                target: outgoingPage
                property: "x"
                from: 0
                to: -slideAnimation.direction * pages.width
                duration: calendar.pageTurnDuration
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: currentPage
                property: "x"
                from: slideAnimation.direction * pages.width
                to: 0
                duration: calendar.pageTurnDuration
                easing.type: Easing.OutCubic
            }
        }

        // Taps pick a day; horizontal swipes turn the page, vertical ones change the form.
        MouseArea {
            id: gestures
            objectName: "gestures"
            anchors.fill: parent
            // Its taps reach the day cells' readers through the cells' own press actions.
            Accessible.role: Accessible.Table
            Accessible.name: calendar.title
            property point start
            readonly property real threshold: 24
            onPressed: mouse => start = Qt.point(mouse.x, mouse.y)
            onReleased: mouse => {
                const dx = mouse.x - start.x
                const dy = mouse.y - start.y
                if (Math.abs(dx) < threshold && Math.abs(dy) < threshold) {
                    const column = Math.floor(mouse.x / (width / 7))
                    const row = Math.floor(mouse.y / calendar.rowHeight)
                    const index = row * 7 + column
                    if (column >= 0 && column < 7 && index >= 0 && index < calendar.shownDays.count)
                        calendar.tapDay(calendar.shownDays.dayAt(index))
                } else if (Math.abs(dx) > Math.abs(dy)) {
                    calendar.turnPage(dx < 0 ? 1 : -1)
                } else {
                    calendar.setFormat(CalendarPaging.swipedFormat(calendar.calendarFormat,
                                                                   dy < 0 ? -1 : 1))
                }
            }
        }
    }
}
