import QtQuick
import Orvelle
import "icon_codepoints.js" as CodePoints

// One glyph of the Material Icons font, chosen by name (see icon_codepoints.js).
Text {
    id: icon

    property string name
    property real size: 24

    readonly property bool known: CodePoints.glyph(name) !== ""

    text: CodePoints.glyph(name)
    color: AppTheme.onSurface
    // Added at start-up (useInterfaceFont): a font loaded here, once the window exists, would
    // make the window lay all its text out again.
    font.family: "Material Icons"
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter

    onNameChanged: {
        if (name !== "" && CodePoints.glyph(name) === "")
            console.warn("Unknown icon:", name)
    }
}
