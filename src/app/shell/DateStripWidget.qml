pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Orvelle

// A band of days: a slider over a lazily built row of 181 day cells. Whatever selects a day,
// the strip brings it to the middle of the application window, rebuilding its window around
// the day when it lies outside.
Rectangle {
    id: strip

    // Qt has no desktop text scale setting; callers that scale their text say so here.
    property real textScale: 1.0
    // Centring uses the application window's width, not the strip's own.
    readonly property real windowWidth: Window.window ? Window.window.width : width

    implicitHeight: 120
    color: AppTheme.dark ? AppTheme.surface : "white"

    function rowAttached(): bool {
        return row.width > 0
    }
    function maxExtent(): real {
        return Math.max(0, row.contentWidth - row.width)
    }
    function jumpRow(offset: real) {
        row.contentX = row.originX + Math.min(Math.max(offset, 0), maxExtent())
    }
    function resetWindow(day) {
        days.resetWindow(day)
    }
    function jumpToCenter() {
        if (rowAttached())
            jumpRow(days.centreOffset(windowWidth, maxExtent()))
    }
    function scrollToSelectedDate(day) {
        if (!days.inWindow(day)) {
            resetWindow(day)
            // qmllint: Qt 6.4's own type files declare Qt.callLater a QJSValue property, not a method.
            Qt.callLater(jumpToCenter) // qmllint disable type
            return
        }
        if (rowAttached())
            jumpRow(days.centringOffset(days.indexOf(day), windowWidth, maxExtent()))
    }

    DateStripModel {
        id: days
    }

    Connections {
        target: SelectedDateProvider
        function onValueChanged() {
            strip.scrollToSelectedDate(SelectedDateProvider.value)
        }
    }

    // qmllint: Qt 6.4's own type files declare Qt.callLater a QJSValue property, not a method.
    Component.onCompleted: Qt.callLater(() => scrollToSelectedDate(SelectedDateProvider.value)) // qmllint disable type

    Slider {
        id: slider
        objectName: "dateStripSlider"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 32
        from: 0
        to: days.totalDays
        value: days.sliderValue
        Accessible.name: "滚动日期"
        onMoved: strip.jumpRow(days.moveSlider(value))

        // Moving the handle breaks the binding; keep following the row afterwards.
        Connections {
            target: days
            function onSliderValueChanged() {
                slider.value = Math.min(Math.max(days.sliderValue, 0), days.totalDays)
            }
        }
    }

    ListView {
        id: row
        objectName: "dateStripRow"
        anchors { left: parent.left; right: parent.right; top: slider.bottom; bottom: parent.bottom }
        orientation: ListView.Horizontal
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: days
        cacheBuffer: 0
        onContentXChanged: if (strip.rowAttached()) days.followScroll(contentX - originX)

        delegate: Item {
            id: slot

            required property int index
            required property date day
            required property string weekday
            required property int dayNumber
            required property string month

            readonly property bool selected: Days.sameDay(day, SelectedDateProvider.value)
            readonly property color fill: selected
                                          ? (AppTheme.dark ? AppTheme.primaryContainer : AppTheme.primary)
                                          : (AppTheme.dark ? AppTheme.surfaceContainerHigh : AppTheme.surface)
            readonly property color ink: AppTheme.dark ? AppTheme.onPrimaryContainer : AppTheme.onPrimary

            objectName: "dateCell_" + index
            width: days.itemWidth
            height: ListView.view.height
            // Alt+Left/Right move the day from the keyboard; the cells are for pointers and
            // screen readers.
            Accessible.role: Accessible.Button
            Accessible.name: day.toLocaleDateString(Qt.locale("zh_CN"), "M月d日 dddd")
            Accessible.selectable: true
            Accessible.selected: selected
            Accessible.onPressAction: SelectedDateProvider.value = Days.dayOf(slot.day)

            Shadow {
                anchors.fill: face
                radius: 16
                elevation: slot.selected ? 8 : 4
                color: slot.selected ? slot.fill : AppTheme.shadow
                strength: slot.selected ? 0.3 : 0.05
            }
            Rectangle {
                id: face
                anchors { fill: parent; leftMargin: 6; rightMargin: 6; topMargin: 8; bottomMargin: 8 }
                radius: 16
                color: slot.fill
                border.width: slot.selected ? 0 : 1
                border.color: AppTheme.withAlpha(AppTheme.outline, AppTheme.dark ? 0.15 : 0.10)
            }
            Column {
                anchors.centerIn: face
                width: face.width
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: slot.weekday
                    font.pixelSize: 12
                    font.weight: slot.selected ? Font.DemiBold : Font.Normal
                    color: slot.selected ? slot.ink : AppTheme.onSurfaceVariant
                }
                Text {
                    width: parent.width
                    topPadding: 4
                    horizontalAlignment: Text.AlignHCenter
                    text: slot.dayNumber
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    color: slot.selected ? slot.ink : AppTheme.onSurface
                }
                Text {
                    width: parent.width
                    visible: days.showsMonthLabel(slot.day, slot.height, strip.textScale)
                    topPadding: 2
                    horizontalAlignment: Text.AlignHCenter
                    text: slot.month
                    font.pixelSize: 10
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: slot.selected ? AppTheme.withAlpha(slot.ink, 0.8) : AppTheme.primary
                }
            }

            TapHandler {
                onTapped: SelectedDateProvider.value = Days.dayOf(slot.day)
            }
        }
    }
}
