import QtQuick
import Orvelle

// Stands in for a tab whose screen is not built yet.
Rectangle {
    property string name
    color: AppTheme.background
    Text {
        anchors.centerIn: parent
        text: name + "（即将推出）"
        color: AppTheme.onSurfaceVariant
        font.pixelSize: 18
    }
}
