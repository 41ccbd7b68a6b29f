import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Orvelle

// A check box without a label, in the place and colours of the Material one, drawn with a
// few items: the Material box's ripple, state animations and label cost too much where every
// row of a list holds one.
T.CheckBox {
    id: control

    padding: 0
    verticalPadding: 7
    implicitWidth: 26
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding
                    + bottomPadding

    indicator: Rectangle {
        x: (control.width - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 18
        implicitHeight: 18
        radius: 2
        color: control.checked ? control.Material.accentColor : "transparent"
        border.width: 2
        border.color: !control.enabled ? control.Material.hintTextColor
                    : control.checked ? control.Material.accentColor
                                      : control.Material.secondaryTextColor

        Icon {
            anchors.centerIn: parent
            visible: control.checked
            name: "check"
            size: 16
            color: "white"
        }
    }
    // Empty, but as tall as a line of the control's font, as the Material box's label is.
    contentItem: Text {
        font: control.font
    }
}
