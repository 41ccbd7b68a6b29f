import QtQuick
import QtQuick.Controls
import Orvelle

// A check box whose keyboard focus shows as the ring every other control shows.
CheckBox {
    id: control

    FocusRing {
        radius: 8
        shown: control.visualFocus
    }
}
