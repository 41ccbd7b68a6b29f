import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The floor of the start-up benchmarks: a Material window of the app's size with a tool bar and
// a label, and nothing else.
ApplicationWindow {
    title: "Orvelle floor"
    width: 1200
    height: 820
    visible: true

    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: "Orvelle"
        }
    }

    Label {
        anchors.centerIn: parent
        text: "空白窗口"
    }
}
