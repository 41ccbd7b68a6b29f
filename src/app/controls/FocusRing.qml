import QtQuick
import Orvelle

// The keyboard focus mark: a ring in the primary colour just outside its parent, shown while
// `shown`. Bind it to visualFocus on controls, or to activeFocus on items that only the
// keyboard focuses.
Rectangle {
    property bool shown: false

    anchors.fill: parent
    anchors.margins: -3
    radius: 12
    color: "transparent"
    border.width: 2
    border.color: AppTheme.primary
    visible: shown
}
