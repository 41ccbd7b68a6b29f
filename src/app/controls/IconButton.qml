import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Orvelle

// A round button showing one icon; its tool tip appears while the pointer rests on it.
T.AbstractButton {
    id: control

    property string iconName
    property color iconColor: AppTheme.onSurfaceVariant
    property real iconSize: 24
    property string toolTipText
    readonly property bool toolTipShown: ToolTip.visible && ToolTip.toolTip.visible

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    Accessible.name: toolTipText

    contentItem: Icon {
        name: control.iconName
        size: control.iconSize
        color: control.enabled ? control.iconColor : AppTheme.withAlpha(AppTheme.onSurface, 0.38)
    }

    background: Rectangle {
        radius: width / 2
        color: AppTheme.withAlpha(control.iconColor,
                                  control.down ? 0.16 : control.hovered ? 0.08 : 0)
    }

    ToolTip.text: toolTipText
    ToolTip.visible: toolTipText !== "" && hovered
    ToolTip.delay: 500
}
