import QtQuick
import QtQuick.Templates as T
import Orvelle

// "+N" in the last lane of a crowded group, where its left-out cards begin; a click lists them.
T.AbstractButton {
    id: badge

    property int count

    hoverEnabled: true
    implicitWidth: implicitContentWidth + 16
    implicitHeight: 22
    text: "+" + count

    contentItem: Text {
        objectName: "hiddenCardsLabel"
        text: badge.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 12
        font.weight: Font.Medium
        color: AppTheme.onSecondaryContainer
    }

    background: Rectangle {
        radius: 11
        color: badge.hovered ? Qt.darker(AppTheme.secondaryContainer, AppTheme.dark ? 0.8 : 1.06)
                             : AppTheme.secondaryContainer
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.outline, 0.2)
    }
}
