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

    // One of the three layers, the widest and faintest last.
    component Layer: Rectangle {
        required property int depth
        readonly property real spread: (depth + 1) * shadow.elevation / 3
        x: -spread / 2
        y: spread / 2
        width: shadow.width + spread
        height: shadow.height + spread
        radius: shadow.radius + spread / 2
        color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b,
                       shadow.strength * (3 - depth) / 3)
    }

    visible: elevation > 0
    Layer { depth: 0 }
    Layer { depth: 1 }
    Layer { depth: 2 }
}
