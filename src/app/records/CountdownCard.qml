import QtQuick
import QtQuick.Layouts
import Orvelle

// One countdown: title, deadline, and a badge with the time left, on a card coloured by how
// near the deadline is.
Card {
    id: card

    required property string eventId
    required property string title
    required property bool hasDeadline
    required property string deadlineText
    required property string timeLeft
    required property color cardColor
    required property color textColor

    signal editClicked(string id)
    signal deleteClicked(string id)

    visible: card.hasDeadline
    height: visible ? implicitHeight : 0
    color: card.cardColor

    RowLayout {
        width: card.width - 2 * card.padding
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: "#DD000000"
                elide: Text.ElideRight
            }
            Text {
                text: card.deadlineText
                font.pixelSize: 14
                color: "#8A000000"
            }
        }

        Rectangle {
            implicitWidth: timeLeft.implicitWidth + 20
            implicitHeight: timeLeft.implicitHeight + 10
            radius: 8
            color: "#80FFFFFF"
            Text {
                id: timeLeft
                objectName: "timeLeft"
                anchors.centerIn: parent
                text: card.timeLeft
                font.pixelSize: 16
                font.bold: true
                color: card.textColor
            }
        }
        IconButton {
            objectName: "editButton"
            iconName: "edit"
            iconColor: "#8A000000"
            toolTipText: "编辑倒计时"
            onClicked: card.editClicked(card.eventId)
        }
        IconButton {
            objectName: "deleteButton"
            iconName: "delete"
            iconColor: "#8A000000"
            Accessible.name: "删除倒计时"
            onClicked: card.deleteClicked(card.eventId)
        }
    }
}
