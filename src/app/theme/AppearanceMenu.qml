import QtQuick
import QtQuick.Controls
import Orvelle

// Light or dark appearance; the mode in force carries a check mark.
Menu {
    id: menu

    component ModeItem: MenuItem {
        id: item
        property int mode
        readonly property bool current: AppThemeModeNotifier.themeMode === mode
        onTriggered: AppThemeModeNotifier.setThemeMode(mode)
        contentItem: Row {
            spacing: 12
            Icon {
                objectName: "check"
                name: "check"
                size: 20
                color: AppTheme.primary
                opacity: item.current ? 1 : 0
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: item.text
                font.pixelSize: 14
                color: AppTheme.onSurface
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    ModeItem {
        objectName: "lightModeItem"
        text: "浅色模式"
        mode: AppThemeModeNotifier.Light
    }
    ModeItem {
        objectName: "darkModeItem"
        text: "深色模式"
        mode: AppThemeModeNotifier.Dark
    }
}
