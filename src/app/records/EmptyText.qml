import QtQuick
import Orvelle

// The centred line a list shows instead of itself when it has nothing.
Text {
    anchors.centerIn: parent
    font.pixelSize: 16
    color: AppTheme.onSurfaceVariant
}
