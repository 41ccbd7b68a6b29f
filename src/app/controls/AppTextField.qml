import QtQuick
import QtQuick.Templates as T
import Orvelle

// A filled, outlined text field; its label floats to the top once the field has focus or text.
T.TextField {
    id: control

    property string label
    readonly property bool labelRaised: activeFocus || text.length > 0 || preeditText.length > 0

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, 200)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 16
    topPadding: label !== "" ? 24 : 16
    bottomPadding: label !== "" ? 8 : 16
    font.pixelSize: 16
    color: AppTheme.onSurface
    selectionColor: AppTheme.withAlpha(AppTheme.primary, 0.4)
    selectedTextColor: AppTheme.onSurface
    placeholderTextColor: AppTheme.withAlpha(AppTheme.onSurfaceVariant, 0.7)
    verticalAlignment: TextInput.AlignVCenter
    Accessible.name: label !== "" ? label : placeholderText

    Text {
        id: labelText
        text: control.label
        visible: text !== ""
        x: control.leftPadding
        y: control.labelRaised ? 7 : (control.height - height) / 2
        font.pixelSize: control.labelRaised ? 12 : 16
        color: control.activeFocus ? AppTheme.primary : AppTheme.fieldLabelColor
        Behavior on y { NumberAnimation { duration: 120 } }
        Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
    }

    background: Rectangle {
        implicitHeight: 56
        radius: AppTheme.fieldRadius
        color: AppTheme.fieldFill
        border.width: control.activeFocus ? AppTheme.fieldFocusedOutlineWidth : 1
        border.color: control.activeFocus ? AppTheme.fieldFocusedOutline : AppTheme.fieldOutline
    }
}
