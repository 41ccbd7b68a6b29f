import QtQuick
import QtQuick.Layouts
import Orvelle

// One countdown: title, deadline, and a badge with the time left, on a card coloured by how
// near the deadline is.
Card {
    id: card

    required property var modelData

    signal editClicked(string id)
    signal deleteClicked(string id)

    visible: modelData.hasDeadline
    height: visible ? implicitHeight : 0
    color: modelData.hasDeadline ? modelData.cardColor : "transparent"

    RowLayout {
        width: card.width - 2 * card.padding
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: card.modelData.title
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: "#DD000000"
                elide: Text.ElideRight
            }
            Text {
                text: card.modelData.deadlineText || ""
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
                text: card.modelData.timeLeft || ""
                font.pixelSize: 16
                font.bold: true
                color: card.modelData.textColor || "black"
            }
        }
        IconButton {
            objectName: "editButton"
            iconName: "edit"
            iconColor: "#8A000000"
            toolTipText: "编辑倒计时"
            onClicked: card.editClicked(card.modelData.id)
        }
        IconButton {
            objectName: "deleteButton"
            iconName: "delete"
            iconColor: "#8A000000"
            onClicked: card.deleteClicked(card.modelData.id)
        }
    }
}
