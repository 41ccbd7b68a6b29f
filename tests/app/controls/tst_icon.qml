import QtQuick
import QtTest
import Orvelle

Item {
    width: 400
    height: 300

    Icon {
        id: icon
    }

    IconButton {
        id: button
        x: 100
        y: 100
        iconName: "edit"
        toolTipText: "编辑"
    }

    TestCase {
        name: "Icon"
        when: windowShown

        function test_namesMapToGlyphsOfTheIconFont_data() {
            return [
                { tag: "grid", name: "grid_view", codePoint: 0xe9b0 },
                { tag: "calendar", name: "calendar_month", codePoint: 0xebcc },
                { tag: "robot", name: "smart_toy", codePoint: 0xf06c },
                { tag: "filled clock", name: "access_time_filled", codePoint: 0xefd6 },
                { tag: "habit", name: "repeat", codePoint: 0xe040 },
                { tag: "streak", name: "local_fire_department", codePoint: 0xef55 }
            ]
        }

        function test_namesMapToGlyphsOfTheIconFont(data) {
            icon.name = data.name
            verify(icon.known)
            compare(icon.text.codePointAt(0), data.codePoint)
            tryCompare(icon.font, "family", "Material Icons")
            // A glyph the font lacks would fall back to a narrow box or nothing.
            verify(icon.contentWidth > icon.size * 0.8, "width " + icon.contentWidth)
        }

        function test_unknownNameDrawsNothing() {
            ignoreWarning(/Unknown icon: no_such_icon/)
            icon.name = "no_such_icon"
            verify(!icon.known)
            compare(icon.text, "")
        }

        function test_toolTipShowsWhileThePointerRests() {
            verify(!button.toolTipShown)
            mouseMove(button, button.width / 2, button.height / 2)
            wait(0)
            tryVerify(() => button.toolTipShown, 2000)
            mouseMove(button, -50, -50)
            wait(0)
            tryVerify(() => !button.toolTipShown, 2000)
        }
    }
}
