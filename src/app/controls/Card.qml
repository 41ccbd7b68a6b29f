import QtQuick
import Orvelle

// A surface card: soft shadow in light, a thin outline in dark. Children go inside `content`,
// which is inset by `padding`.
Item {
    id: card

    default property alias content: content.data
    property real padding: 16
    property real radius: AppTheme.cardRadius
    property color color: AppTheme.surface

    implicitWidth: content.childrenRect.width + 2 * padding
    implicitHeight: content.childrenRect.height + 2 * padding

    Shadow {
        anchors.fill: parent
        elevation: AppTheme.cardElevation
        radius: card.radius
        strength: AppTheme.cardShadowColor.a
    }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: card.color
        border.width: AppTheme.cardBorderWidth
        border.color: AppTheme.cardBorderColor
    }
    Item {
        id: content
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
