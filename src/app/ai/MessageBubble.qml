import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Orvelle

// One message: requests at the right on primary, replies at the left with their Markdown look
// (HTML that loads nothing), with the preview of their proposed events and the button that adds
// them.
Item {
    id: bubble

    required property int index
    required property bool isUser
    required property string displayText
    required property string replyHtml
    required property AiProposalModel proposals
    property real maxBubbleWidth: width * 0.75

    readonly property bool hasProposals: !isUser && proposals !== null && proposals.count > 0
    readonly property real innerMaxWidth: Math.min(maxBubbleWidth, width) - 2 * frame.padding

    signal addRequested(int row)

    implicitHeight: frame.height

    Rectangle {
        id: frame

        readonly property real padding: 12

        anchors.right: bubble.isUser ? parent.right : undefined
        anchors.left: bubble.isUser ? undefined : parent.left
        width: content.width + 2 * padding
        height: content.implicitHeight + 2 * padding
        radius: AppTheme.cardRadius
        color: bubble.isUser ? AppTheme.primary : AppTheme.surfaceContainerHighest

        ColumnLayout {
            id: content
            x: frame.padding
            y: frame.padding
            width: bubble.hasProposals ? bubble.innerMaxWidth
                                       : Math.min(bubble.innerMaxWidth, Math.max(message.implicitWidth, 1))
            spacing: 0

            Text {
                id: message
                objectName: "messageText"
                Layout.fillWidth: true
                text: bubble.isUser ? bubble.displayText : bubble.replyHtml
                textFormat: bubble.isUser ? Text.PlainText : Text.RichText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: bubble.isUser ? AppTheme.onPrimary : AppTheme.onSurface
            }

            Item { visible: bubble.hasProposals; implicitHeight: 8 }
            Rectangle {
                visible: bubble.hasProposals
                Layout.fillWidth: true
                implicitHeight: 1
                color: AppTheme.outlineVariant
            }
            Text {
                visible: bubble.hasProposals
                Layout.topMargin: 8
                Layout.bottomMargin: 4
                text: "推荐日程预览:"
                font.pixelSize: 12
                font.bold: true
                color: AppTheme.onSurfaceVariant
            }
            Repeater {
                model: bubble.hasProposals ? bubble.proposals : null
                Rectangle {
                    id: proposal
                    required property string title
                    required property string timeRange
                    required property bool isUrgent
                    objectName: "proposalCard"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    implicitHeight: cardRow.implicitHeight + 16
                    radius: 8
                    color: AppTheme.surface

                    RowLayout {
                        id: cardRow
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: proposal.title
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                font.bold: true
                                color: AppTheme.onSurface
                                elide: Text.ElideRight
                            }
                            Text {
                                objectName: "proposalTime"
                                text: proposal.timeRange
                                font.pixelSize: 10
                                color: AppTheme.onSurfaceVariant
                            }
                        }
                        Icon {
                            name: proposal.isUrgent ? "priority_high" : "event"
                            size: 16
                            color: proposal.isUrgent ? AppTheme.error : AppTheme.outline
                        }
                    }
                }
            }
            Item { visible: bubble.hasProposals; implicitHeight: 8 }
            T.Button {
                id: addButton
                objectName: "addToPlanButton"
                visible: bubble.hasProposals
                text: "添加到日程表"
                hoverEnabled: true
                leftPadding: 16
                rightPadding: 16
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: 40
                onClicked: bubble.addRequested(bubble.index)

                contentItem: Row {
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "playlist_add"
                        size: 18
                        color: AppTheme.primary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: addButton.text
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: AppTheme.primary
                    }
                }
                background: Rectangle {
                    radius: AppTheme.buttonRadius
                    color: addButton.down || addButton.hovered
                           ? Qt.tint(AppTheme.surface, AppTheme.withAlpha(AppTheme.primary, addButton.down ? 0.16 : 0.08))
                           : AppTheme.surface
                    border.width: 1
                    border.color: AppTheme.primary
                }
            }
        }
    }
}
