import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvelle

// The root view: title, appearance (with a 200 ms cross-fade when it changes) and the home view.
ApplicationWindow {
    id: window

    title: "Orvelle"
    width: 1200
    height: 820
    minimumWidth: 720
    minimumHeight: 560
    visible: true
    color: AppTheme.background

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.primary
    Material.accent: AppTheme.primary
    Material.background: AppTheme.background
    Material.foreground: AppTheme.onBackground

    Component.onCompleted: AppTheme.dark = AppThemeModeNotifier.dark

    Connections {
        target: AppThemeModeNotifier
        function onThemeModeChanged() {
            // Snapshot the old look, switch underneath it, then fade the snapshot out.
            const ok = home.grabToImage(function (result) {
                fadeSnapshot.source = result.url
                AppTheme.dark = AppThemeModeNotifier.dark
                fade.restart()
            })
            if (!ok)
                AppTheme.dark = AppThemeModeNotifier.dark
        }
    }

    HomeScreen {
        id: home
        anchors.fill: parent
    }

    Image {
        id: fadeSnapshot
        anchors.fill: parent
        visible: fade.running
        opacity: 0
    }

    NumberAnimation {
        id: fade
        target: fadeSnapshot
        property: "opacity"
        from: 1
        to: 0
        duration: 200
        onFinished: fadeSnapshot.source = ""
    }
}
