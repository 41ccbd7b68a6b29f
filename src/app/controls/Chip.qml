import QtQuick
import QtQuick.Templates as T
import Orvelle

// A filter chip: outlined, filled in the secondary container colour with a check when chosen.
T.AbstractButton {
    id: control

    checkable: true
    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 32
    leftPadding: checked ? 8 : 16
    rightPadding: 16
    font.pixelSize: 14
    font.weight: Font.Medium

    contentItem: Row {
        spacing: 8
        Icon {
            visible: control.checked
            name: "check"
            size: 18
            color: AppTheme.onSecondaryContainer
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font: control.font
            color: control.checked ? AppTheme.onSecondaryContainer : AppTheme.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: Rectangle {
        radius: 8
        color: control.checked ? AppTheme.secondaryContainer
             : AppTheme.withAlpha(AppTheme.onSurface, control.hovered ? 0.08 : 0)
        border.width: control.checked ? 0 : 1
        border.color: AppTheme.outlineVariant
        FocusRing {
            radius: 10
            shown: control.visualFocus
        }
    }
}
