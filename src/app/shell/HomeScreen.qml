import QtQuick
import QtQuick.Layouts
import Orvelle

// The only top-level screen: the current tab's view, the quick-input bar under the first three
// tabs, and the tab bar. A tab's view is made anew each time the tab is chosen.
Item {
    id: home

    property int currentIndex: 0
    readonly property bool showsInputBar: currentIndex <= 2

    readonly property var tabs: [
        { label: "四象限", icon: "grid_view", view: quadrantView },
        { label: "日历", icon: "calendar_month", view: calendarView },
        { label: "时间轴", icon: "timeline", view: timelineView },
        { label: "AI规划", icon: "smart_toy", view: aiView },
        { label: "数据", icon: "storage", view: recordsView }
    ]

    Component { id: quadrantView; QuadrantScreen {} }
    Component { id: calendarView; CalendarScreen {} }
    Component { id: timelineView; TimelineScreen {} }
    Component { id: aiView; AIPlanningScreen {} }
    Component { id: recordsView; DatabaseScreen {} }

    function selectTab(index) {
        if (index === currentIndex)
            return
        currentIndex = index
        tabFader.show(tabs[index].view)
    }

    // Gives the quick-input bar the focus, on the board when the current tab has no bar.
    function focusQuickInput() {
        if (!showsInputBar)
            selectTab(0)
        const bar = inputBarSlot.item as SmartInputBar
        bar.activated = true
        bar.entry.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabFader {
            id: tabFader
            objectName: "tabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Component.onCompleted: show(home.tabs[home.currentIndex].view)
        }

        Loader {
            id: inputBarSlot
            objectName: "inputBarSlot"
            Layout.fillWidth: true
            // Kept while moving among the first three tabs, made anew (empty) on return.
            active: home.showsInputBar
            visible: active
            sourceComponent: SmartInputBar {}
        }

        HomeTabBar {
            Layout.fillWidth: true
            tabs: home.tabs
            currentIndex: home.currentIndex
            onTabChosen: index => home.selectTab(index)
        }
    }
}
