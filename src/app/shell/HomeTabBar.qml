pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Orvelle

// The five tabs with icons and always-visible labels; the current one sits on an indicator.
// Each tab is a keyboard stop (Enter or Space chooses it) and tells its Ctrl+digit in its tip.
Rectangle {
    id: bar

    property var tabs: []
    property int currentIndex: 0
    signal tabChosen(int index)

    implicitHeight: 72
    color: AppTheme.surface
    Accessible.role: Accessible.PageTabList
    Accessible.name: "标签页"

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Qt.rgba(AppTheme.outlineVariant.r, AppTheme.outlineVariant.g, AppTheme.outlineVariant.b, 0.5)
    }

    Repeater {
        model: bar.tabs
        delegate: Item {
            id: tab
            required property var modelData
            required property int index
            readonly property bool selected: index === bar.currentIndex
            objectName: "tab_" + index
            x: index * width
            width: bar.width / bar.tabs.length
            height: bar.height
            activeFocusOnTab: true
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.label
            Accessible.selectable: true
            Accessible.selected: selected
            Accessible.onPressAction: bar.tabChosen(index)
            Keys.onReturnPressed: bar.tabChosen(index)
            Keys.onEnterPressed: bar.tabChosen(index)
            Keys.onSpacePressed: bar.tabChosen(index)
            ToolTip.text: KeyboardShortcuts.withKeys(modelData.label, "tab" + (index + 1))
            ToolTip.visible: mouse.containsMouse || activeFocus
            ToolTip.delay: 500

            FocusRing {
                anchors.margins: 4
                shown: tab.activeFocus
            }

            Rectangle {
                id: indicator
                anchors.horizontalCenter: parent.horizontalCenter
                y: 10
                width: tab.selected ? 64 : 32
                height: 32
                radius: 16
                color: AppTheme.primaryContainer
                opacity: tab.selected ? 0.75 : 0
                Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            Icon {
                anchors.centerIn: indicator
                name: tab.modelData.icon
                size: 24
                color: tab.selected ? AppTheme.onPrimaryContainer : AppTheme.onSurfaceVariant
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: indicator.bottom
                anchors.topMargin: 4
                text: tab.modelData.label
                font.pixelSize: 12
                font.weight: tab.selected ? Font.DemiBold : Font.Medium
                color: tab.selected ? AppTheme.onSurface : AppTheme.onSurfaceVariant
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: bar.tabChosen(tab.index)
            }
        }
    }
}
