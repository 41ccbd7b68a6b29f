import QtQuick
import QtQuick.Layouts
import Orvelle

// The only top-level screen: the current tab's view, the quick-input bar under the first three
// tabs, and the tab bar. A tab's view is made anew each time the tab is chosen.
Item {
    id: home

    property int currentIndex: 0
    readonly property bool showsInputBar: currentIndex <= 2

    // The board comes with this file, so before the first frame; the other views are compiled
    // after it, in the background.
    readonly property var tabs: [
        { label: "四象限", icon: "grid_view", view: boardView },
        { label: "日历", icon: "calendar_month", source: "../calendar/CalendarScreen.qml" },
        { label: "时间轴", icon: "timeline", source: "../timeline/TimelineScreen.qml" },
        { label: "AI规划", icon: "smart_toy", source: "../ai/AIPlanningScreen.qml" },
        { label: "数据", icon: "storage", source: "../records/DatabaseScreen.qml" }
    ]

    Component { id: boardView; QuadrantScreen {} }

    TabViewPreloader {
        id: laterViews
        window: home.Window.window
        sources: home.tabs.filter(tab => tab.source).map(tab => tab.source)
    }

    function viewOf(index) {
        return tabs[index].view ?? laterViews.component(tabs[index].source)
    }

    function selectTab(index: int) {
        if (index === currentIndex)
            return
        currentIndex = index
        tabFader.show(viewOf(index))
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

        SearchHeader {
            Layout.fillWidth: true
            onTabWanted: index => home.selectTab(index)
        }

        TabFader {
            id: tabFader
            objectName: "tabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Component.onCompleted: showFirst(home.viewOf(home.currentIndex))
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

    UndoControls {
        objectName: "undoControls"
        y: tabFader.y
        width: parent.width
        height: tabFader.height
    }
    SyncPrompts {
        objectName: "syncPrompts"
    }
    AppShortcuts {
        objectName: "appShortcuts"
        currentIndex: home.currentIndex
        inputBar: inputBarSlot.item as SmartInputBar
        onTabRequested: index => home.selectTab(index)
    }
}
