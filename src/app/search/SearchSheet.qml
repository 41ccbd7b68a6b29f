import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Orvelle

// The search: a field that finds events by title and place as the user types, and their list
// grouped as tasks, habits, countdowns and completed. Up and Down move through the list, Enter
// or a click chooses.
T.Popup {
    id: sheet

    readonly property alias results: results
    readonly property alias field: field
    // The row Enter takes; the list's current item only shows it.
    property int chosenRow: 0

    // The day to select, and whether the event is listed on the records tab instead of the board.
    signal chosen(string eventId, date day, bool completed)

    function moveChoice(step) {
        chosenRow = Math.max(0, Math.min(results.count - 1, chosenRow + step))
        list.currentIndex = chosenRow
    }

    function choose(row) {
        const choice = Object.assign({}, results.choiceAt(row))
        if (choice.eventId === undefined)
            return
        close()
        chosen(choice.eventId, choice.day, choice.isCompleted)
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    x: parent ? (parent.width - width) / 2 : 0
    y: 24
    width: Math.min(600, parent ? parent.width - 32 : 600)
    height: Math.min(560, parent ? parent.height - 48 : 560)
    padding: 16

    onAboutToShow: field.forceActiveFocus()
    // Nothing is searched while closed, and the next opening starts empty.
    onClosed: field.clear()

    T.Overlay.modal: Rectangle { color: AppTheme.withAlpha(AppTheme.scrim, 0.32) }

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }

    background: Rectangle {
        radius: AppTheme.dialogRadius
        color: AppTheme.surface
        border.width: AppTheme.cardBorderWidth
        border.color: AppTheme.cardBorderColor
    }

    SearchResultsModel {
        id: results
        query: field.text
        // Each keystroke starts at the first match again; the list takes its current item once
        // it has made its rows anew.
        onModelReset: {
            sheet.chosenRow = 0
            // qmllint: Qt 6.4's own type files declare Qt.callLater a QJSValue property, not a method.
            Qt.callLater(sheet.moveChoice, 0) // qmllint disable type
        }
    }

    // Children of the popup, not a contentItem of its own, so that their ids are not deferred.
    Item {
        anchors.fill: parent
        AppTextField {
            id: field
            objectName: "searchField"
            width: parent.width
            placeholderText: "搜索标题或地点"
            Accessible.name: "搜索事项"
            // Typing never moves the focus away from the field; the list follows the keys.
            Keys.onDownPressed: sheet.moveChoice(1)
            Keys.onUpPressed: sheet.moveChoice(-1)
            Keys.onReturnPressed: sheet.choose(sheet.chosenRow)
            Keys.onEnterPressed: sheet.choose(sheet.chosenRow)
        }

        ListView {
            id: list
            objectName: "searchResults"
            anchors.top: field.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            model: results
            highlightMoveDuration: 0
            keyNavigationEnabled: false
            ScrollBar.vertical: ListScrollBar {}

            section.property: "section"
            // qmllint: Qt 6.4 cannot create a ListView's section headings or highlight from a
            // bound component, so this file stays unbound and reaches the list and the sheet by id.
            // qmllint disable unqualified
            section.delegate: Component {
                Text {
                    required property string section
                    width: list.width
                    topPadding: 12
                    bottomPadding: 4
                    text: section
                    font.pixelSize: 13
                    font.bold: true
                    color: AppTheme.primary
                }
            }

            highlight: Rectangle {
                radius: AppTheme.buttonRadius
                color: AppTheme.withAlpha(AppTheme.primary, 0.12)
            }

            delegate: ItemDelegate {
                id: row
                required property int index
                required property string eventId
                required property string title
                required property string location
                required property string dateText
                required property bool isCompleted
                objectName: "result_" + eventId
                width: ListView.view.width
                leftPadding: 12
                rightPadding: 12
                background: Item {}
                Accessible.name: title
                onClicked: sheet.choose(index)

                contentItem: Column {
                    spacing: 2
                    Text {
                        width: parent.width
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 15
                        font.strikeout: row.isCompleted
                        color: AppTheme.onSurface
                    }
                    Text {
                        width: parent.width
                        text: row.location === "" ? row.dateText
                                                  : row.dateText + "  ·  " + row.location
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: AppTheme.onSurfaceVariant
                    }
                }
            }
            // qmllint enable unqualified
        }

        EmptyHint {
            objectName: "searchHint"
            anchors.centerIn: list
            shown: results.count === 0
            iconName: "search"
            text: field.text.trim() === "" ? "" : "没有找到「" + field.text.trim() + "」"
            hint: field.text.trim() === "" ? "输入标题或地点，大小写与全角半角都能找到"
                                           : "换个关键词试试"
        }
    }
}
