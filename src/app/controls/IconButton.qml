import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Orvelle

// A round button showing one icon; its tool tip appears while the pointer rests on it or the
// keyboard focuses it, with the keys of `shortcut` (an action of KeyboardShortcuts) after it.
T.AbstractButton {
    id: control

    property string iconName
    property color iconColor: AppTheme.onSurfaceVariant
    property real iconSize: 24
    property string toolTipText
    property string shortcut
    readonly property bool toolTipShown: ToolTip.visible && ToolTip.toolTip.visible

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    Accessible.name: toolTipText
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Icon {
        name: control.iconName
        size: control.iconSize
        color: control.enabled ? control.iconColor : AppTheme.withAlpha(AppTheme.onSurface, 0.38)
    }

    background: Rectangle {
        radius: width / 2
        color: AppTheme.withAlpha(control.iconColor,
                                  control.down ? 0.16 : control.hovered ? 0.08 : 0)
        FocusRing {
            anchors.margins: 0
            radius: width / 2
            shown: control.visualFocus
        }
    }

    ToolTip.text: KeyboardShortcuts.withKeys(toolTipText, shortcut)
    ToolTip.visible: toolTipText !== "" && (hovered || visualFocus)
    ToolTip.delay: 500
}
