import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvelle

// The root view: title, appearance (cross-faded in 200 ms when it changes) and the home view.
// Its size is the one it opens with the first time, as far as the screen has room.
ApplicationWindow {
    id: window

    title: "Orvelle"
    width: 1200
    height: 820
    minimumWidth: 720
    minimumHeight: 560
    // Start-up shows it once it is placed on the screen.
    visible: false
    color: AppTheme.background

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.primary
    Material.accent: AppTheme.primary
    Material.background: AppTheme.background
    Material.foreground: AppTheme.onBackground

    // Called from C++ for a quick add from outside (orvelle --quick-add, the tray).
    function focusQuickInput() { home.focusQuickInput() }

    HomeScreen {
        id: home
        anchors.fill: parent
    }

    ThemeCrossFade {
        source: home
        dark: AppThemeModeNotifier.dark
    }
}
