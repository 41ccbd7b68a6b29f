import QtQuick

// A soft drop shadow behind a rounded shape, made of stacked translucent rectangles (Qt 6.4
// has no shadow effect without the compatibility module). Fill the shape's parent with it,
// declared before the shape. The three layers are plain children: a Repeater would cost a
// delegate model and a context for each of the many cards and day cells that cast one.
Item {
    id: shadow

    property int elevation: 2
    property real radius: 16
    property color color: "black"
    // Opacity of the darkest layer; the layers fade outwards.
    property real strength: 0.05

    function layerColor(weight: real): color {
        return Qt.rgba(color.r, color.g, color.b, strength * weight / 3)
    }

    // A layer reaching `spread` beyond the shape, down and to both sides.
    component Layer: Rectangle {
        required property real spread
        x: -spread / 2
        y: spread / 2
        width: parent.width + spread
        height: parent.height + spread
    }

    visible: elevation > 0
    // The darkest first; each wider and fainter one over it.
    Layer {
        spread: shadow.elevation / 3
        radius: shadow.radius + spread / 2
        color: shadow.layerColor(3)
    }
    Layer {
        spread: 2 * shadow.elevation / 3
        radius: shadow.radius + spread / 2
        color: shadow.layerColor(2)
    }
    Layer {
        spread: shadow.elevation
        radius: shadow.radius + spread / 2
        color: shadow.layerColor(1)
    }
}
