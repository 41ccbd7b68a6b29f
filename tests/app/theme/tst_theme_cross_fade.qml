import QtQuick
import QtTest
import Orvelle

Item {
    width: 300
    height: 200

    Rectangle {
        id: content
        anchors.fill: parent
        color: AppTheme.background
    }

    ThemeCrossFade {
        id: crossFade
        source: content
    }

    TestCase {
        name: "ThemeCrossFade"
        when: windowShown

        function cleanup() {
            crossFade.dark = false
            tryCompare(AppTheme, "dark", false)
            tryVerify(() => !crossFade.fading)
        }

        function test_switchFadesTheOldLookOut() {
            compare(content.color, "#f8fafc")
            crossFade.dark = true
            tryCompare(AppTheme, "dark", true)
            compare(content.color, "#0a0a0a")
            verify(crossFade.fading)
            const started = Date.now()
            tryVerify(() => !crossFade.fading, 1000)
            const took = Date.now() - started
            verify(took < 600, "faded in " + took + " ms")
        }

        function test_sameAppearanceChangesNothing() {
            crossFade.dark = false
            verify(!crossFade.fading)
            compare(AppTheme.dark, false)
        }
    }
}
