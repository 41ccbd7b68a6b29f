import QtQuick
import Orvelle

// A tappable row of a dialog that shows a start or end and opens its picker; a keyboard stop
// that Enter or Space opens.
Item {
    id: row

    property string text
    property string iconName
    // The add dialog puts the icon at the right end, the edit dialog in front of the text.
    property bool iconAtEnd: false

    signal clicked()

    implicitWidth: parent ? parent.width : 300
    implicitHeight: 48
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()

    Rectangle {
        anchors.fill: parent
        radius: AppTheme.buttonRadius
        color: AppTheme.withAlpha(AppTheme.onSurface,
                                  mouse.pressed ? 0.12 : mouse.containsMouse ? 0.06 : 0)
        FocusRing {
            anchors.margins: 0
            radius: parent.radius
            shown: row.activeFocus
        }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        layoutDirection: row.iconAtEnd ? Qt.RightToLeft : Qt.LeftToRight
        spacing: 12

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: row.iconName
            color: AppTheme.primary
        }
        Text {
            objectName: "rowText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24 - parent.spacing
            text: row.text
            font.pixelSize: 15
            color: AppTheme.onSurface
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
