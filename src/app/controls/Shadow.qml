pragma ComponentBehavior: Bound

import QtQuick

// A soft drop shadow behind a rounded shape, made of stacked translucent rectangles (Qt 6.4
// has no shadow effect without the compatibility module). Fill the shape's parent with it,
// declared before the shape.
Item {
    id: shadow

    property int elevation: 2
    property real radius: 16
    property color color: "black"
    // Opacity of the darkest layer; the layers fade outwards.
    property real strength: 0.05

    visible: elevation > 0
    Repeater {
        model: shadow.elevation > 0 ? 3 : 0
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * shadow.elevation / 3
            x: -spread / 2
            y: spread / 2
            width: shadow.width + spread
            height: shadow.height + spread
            radius: shadow.radius + spread / 2
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b,
                           shadow.strength * (3 - index) / 3)
        }
    }
}
