import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Orvelle

// A tappable line of a dialog that opens a picker: its text, and an icon at its right.
T.AbstractButton {
    id: row

    property string iconName

    hoverEnabled: true
    implicitHeight: 48
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    leftPadding: 4
    rightPadding: 4

    contentItem: RowLayout {
        spacing: 0
        Text {
            Layout.fillWidth: true
            text: row.text
            font.pixelSize: 16
            color: AppTheme.onSurface
            elide: Text.ElideRight
        }
        Icon {
            name: row.iconName
            size: 24
            color: AppTheme.onSurfaceVariant
        }
    }

    background: Rectangle {
        radius: 8
        color: AppTheme.withAlpha(AppTheme.onSurface, row.down ? 0.12 : row.hovered ? 0.06 : 0)
        FocusRing {
            anchors.margins: 0
            radius: parent.radius
            shown: row.visualFocus
        }
    }
}
