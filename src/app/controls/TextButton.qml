import QtQuick
import QtQuick.Templates as T
import Orvelle

// A plain action; `destructive` draws it in the error colour (the "删除" of confirmations).
T.Button {
    id: control

    property bool destructive: false
    readonly property color textColor: destructive ? AppTheme.error : AppTheme.primary

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: AppTheme.textButtonPaddingH
    rightPadding: AppTheme.textButtonPaddingH
    topPadding: AppTheme.textButtonPaddingV
    bottomPadding: AppTheme.textButtonPaddingV
    font.pixelSize: 14
    font.weight: Font.DemiBold
    // As on desktop dialogs, Enter presses the focused button (Space does by itself).
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? control.textColor : AppTheme.withAlpha(AppTheme.onSurface, 0.38)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 48
        implicitHeight: 40
        radius: AppTheme.buttonRadius
        color: AppTheme.withAlpha(control.textColor,
                                  control.down ? 0.16 : control.hovered ? 0.08 : 0)
        border.width: control.visualFocus ? 2 : 0
        border.color: control.textColor
    }
}
