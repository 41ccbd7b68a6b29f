import QtQuick
import QtQuick.Controls
import Orvelle

ApplicationWindow {
    title: "Orvelle"
    width: 1100
    height: 760
    visible: true
    HomeScreen {
        anchors.fill: parent
    }
}
