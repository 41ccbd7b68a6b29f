import QtQuick
import QtQuick.Templates as T
import Orvelle

// The emphasised action: primary fill, on-primary text, flat.
T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: AppTheme.filledButtonPaddingH
    rightPadding: AppTheme.filledButtonPaddingH
    topPadding: AppTheme.filledButtonPaddingV
    bottomPadding: AppTheme.filledButtonPaddingV
    font.pixelSize: 14
    font.weight: Font.DemiBold
    // As on desktop dialogs, Enter presses the focused button (Space does by itself).
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? AppTheme.onPrimary : AppTheme.withAlpha(AppTheme.onSurface, 0.38)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: AppTheme.buttonRadius
        color: !control.enabled ? AppTheme.withAlpha(AppTheme.onSurface, 0.12)
             : control.down ? Qt.darker(AppTheme.primary, 1.15)
             : control.hovered ? Qt.lighter(AppTheme.primary, 1.08) : AppTheme.primary
        border.width: control.visualFocus ? 2 : 0
        border.color: AppTheme.onPrimaryContainer
    }
}
