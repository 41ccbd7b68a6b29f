import QtQuick
import Orvelle

// Applies the appearance to AppTheme with a cross-fade: on a change of `dark` it snapshots
// `source` while the old theme is still shown, switches the theme under the snapshot and fades
// the snapshot out. Put it over the window content with `source` set to that content.
Item {
    id: crossFade

    property Item source
    property bool dark: false
    property int duration: 200
    readonly property bool fading: fadeOut.running

    anchors.fill: parent
    z: 1000

    Component.onCompleted: AppTheme.dark = dark

    onDarkChanged: {
        if (dark === AppTheme.dark)
            return
        const target = dark
        const grabbing = source && source.visible && source.width > 0 && source.height > 0
                && source.grabToImage(result => {
                    snapshot.source = result.url
                    AppTheme.dark = crossFade.dark
                    fadeOut.restart()
                })
        // Without a snapshot there is nothing to fade: switch at once.
        if (!grabbing)
            AppTheme.dark = target
    }

    Image {
        id: snapshot
        anchors.fill: parent
        asynchronous: false
        cache: false
        opacity: 0
        visible: opacity > 0
    }

    NumberAnimation {
        id: fadeOut
        target: snapshot
        property: "opacity"
        from: 1
        to: 0
        duration: crossFade.duration
    }
}
