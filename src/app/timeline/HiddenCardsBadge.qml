import QtQuick
import Orvelle

// "+N" over a crowded hour: how many of the cards starting in it lie under the drawn ones.
Rectangle {
    id: badge

    property int count

    width: label.implicitWidth + 16
    height: 22
    radius: 11
    color: AppTheme.secondaryContainer
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.outline, 0.2)

    Text {
        id: label
        objectName: "hiddenCardsLabel"
        anchors.centerIn: parent
        text: "+" + badge.count
        font.pixelSize: 12
        font.weight: Font.Medium
        color: AppTheme.onSecondaryContainer
    }
}
