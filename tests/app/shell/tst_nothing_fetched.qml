import QtQuick
import QtTest
import Orvelle
import OrvelleTest
import OrvelleAiTest
import OrvelleFetchTest

// Titles, places, replies and proposals that name images, backgrounds or style sheets, shown in
// every view that shows them: none of them may make the app open a URL or a file.
Item {
    id: root
    width: 1200
    height: 900

    FetchProbe {
        id: probe
    }

    ScriptedAiServer {
        id: aiServer
    }

    Component {
        id: boardComponent
        QuadrantScreen { anchors.fill: parent }
    }
    Component {
        id: calendarComponent
        CalendarScreen { anchors.fill: parent }
    }
    Component {
        id: timelineComponent
        TimelineScreen { anchors.fill: parent }
    }
    Component {
        id: recordsComponent
        DatabaseScreen { anchors.fill: parent }
    }
    Component {
        id: searchComponent
        SearchSheet {}
    }
    Component {
        id: aiComponent
        AIPlanningScreen { anchors.fill: parent }
    }
    // Snack bars and dialogs show what their callers hand them.
    Component {
        id: messagesComponent
        Item {
            anchors.fill: parent
            property alias snackBar: snackBar
            property alias dialog: dialog
            SnackBarHost { id: snackBar }
            ConfirmDeleteDialog { id: dialog }
        }
    }

    // Fetched last, after whatever the view asked for: once both are in, anything the view
    // fetched is in too.
    Component {
        id: barrierComponent
        Item {
            property string name
            Image { asynchronous: true; source: probe.httpUrl(parent.name) }
            Image { asynchronous: true; source: probe.fileUrl(parent.name) }
        }
    }

    TestCase {
        name: "NothingFetched"
        when: windowShown

        property int barriers: 0

        function initTestCase() {
            // Before the AI screen creates the app's AI settings.
            aiServer.useForAiSettings()
        }

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            QmlTestFixture.reset()
            probe.clear()
        }

        // Each form names its own resource, "<row>-<field>.png", so a fetch tells what leaked.
        function test_everyView_data() {
            const http = (row, field) => probe.httpUrl(row + "-" + field + ".png")
            const file = (row, field) => probe.fileUrl(row + "-" + field + ".png")
            const forms = {
                "img": (r, f) => "开会<img src=\"" + http(r, f) + "\">",
                "img file": (r, f) => "开会<img src='" + file(r, f) + "' width=8 height=8>",
                "img in styled text": (r, f) => "<b>粗</b><img src='" + http(r, f) + "' align=middle>",
                "table background": (r, f) => "<table background=\"" + http(r, f)
                                               + "\"><tr><td background=\"" + http(r, f + "-cell")
                                               + "\">表</td></tr></table>",
                "css background": (r, f) => "<p style=\"background-image: url(" + http(r, f)
                                             + ")\">段</p><body background=\"" + file(r, f) + "\">",
                "style sheet": (r, f) => "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + http(r, f)
                                          + "\" /><style>@import url(" + file(r, f + "-import") + ");</style>样式",
                "markdown image": (r, f) => "看 ![图](" + http(r, f) + ") **好**",
                "markdown image, brackets in alt": (r, f) => "![a [b] c](" + file(r, f) + ")",
                "markdown reference image": (r, f) => "见 ![x][r]\n\n[r]: " + http(r, f),
            }
            const rows = []
            let n = 0
            for (const tag in forms) {
                const row = "r" + n++
                rows.push({ tag: tag,
                            title: forms[tag](row, "title"),
                            place: forms[tag](row, "place"),
                            reply: forms[tag](row, "reply"),
                            proposal: forms[tag](row, "proposal"),
                            message: forms[tag](row, "snack") })
            }
            return rows
        }

        function test_everyView(data) {
            QmlTestFixture.addEvent({ title: data.title, location: data.place,
                                      isImportant: true, isUrgent: true,
                                      startTime: new Date(2025, 2, 10, 9, 0),
                                      endTime: new Date(2025, 2, 10, 10, 0) })
            QmlTestFixture.addEvent({ title: data.title, isCompleted: true,
                                      startTime: new Date(2025, 2, 10, 8, 0) })
            QmlTestFixture.addEvent({ title: data.title, isHabit: true,
                                      streakDates: [new Date(2025, 2, 9)] })
            QmlTestFixture.addEvent({ title: data.title, isCountdown: true, isImportant: true,
                                      deadline: new Date(2025, 2, 13, 18, 0) })

            showAndCheck(boardComponent, "board", [data.title, data.place], board => {
                // A card held down is carried as a copy that shows its title.
                const card = findChild(board, "card_" + data.title)
                const centre = card.mapToItem(root, card.width / 2, card.height / 2)
                mousePress(root, centre.x, centre.y)
                tryVerify(() => showing(findChild(board, "floatingCard"), data.title), 5000,
                          "the carried card shows the title")
                mouseRelease(root, centre.x, centre.y)
            })
            showAndCheck(calendarComponent, "calendar list", [data.title, data.place])
            showAndCheck(timelineComponent, "timeline", [data.title])

            const records = show(recordsComponent, "records")
            for (let tab = 0; tab < 3; ++tab) {
                records.tabController.currentIndex = tab
                tryVerify(() => showing(records.tabController.currentItem, data.title),
                          5000, "records tab " + tab + " shows the title")
            }
            expectNothingFetched("records lists")
            records.destroy()

            const search = createTemporaryObject(searchComponent, root)
            verify(search, "search")
            search.open()
            search.field.text = data.title
            tryVerify(() => showing(search.contentItem, data.title), 5000, "search shows the title")
            waitForRendering(search.contentItem)
            expectNothingFetched("search")
            search.close()
            search.destroy()

            checkAiScreen(data)

            const messages = show(messagesComponent, "messages")
            messages.snackBar.show(data.message)
            tryVerify(() => showing(messages.snackBar, data.message))
            messages.dialog.ask(data.message, data.message, "")
            tryVerify(() => messages.dialog.opened)
            verify(showing(messages.dialog.header, data.message), "the dialog's title")
            verify(showing(messages.dialog.contentItem, data.message), "the dialog's text")
            expectNothingFetched("snack bar and dialog")
            messages.dialog.close()
            messages.destroy()
        }

        function checkAiScreen(data) {
            aiServer.pieces = [data.reply + "\n\n```json\n"
                               + JSON.stringify([{ title: data.proposal, location: data.place,
                                                   startTime: "2025-03-11 09:00" }])
                               + "\n```"]
            const screen = show(aiComponent, "AI screen")
            tryVerify(() => AiSettingsModel.isLoaded)
            findChild(screen, "messageInput").text = data.title
            mouseClick(findChild(screen, "sendButton"))
            tryVerify(() => !findChild(screen, "loadingIndicator").visible && itemsNamed(screen, "proposalCard").length === 1,
                      10000, "the reply and its proposal arrived")
            verify(showing(screen, data.title), "the request is shown")
            verify(showing(screen, data.proposal), "the proposal is previewed")
            expectNothingFetched("reply bubble and proposal preview")

            findChild(screen, "messages").positionViewAtEnd()
            const add = itemsNamed(screen, "addToPlanButton")[0]
            tryVerify(() => add.visible && add.height > 0)
            mouseClick(add)
            const dialog = findChild(screen, "confirmDialog")
            tryVerify(() => dialog.opened)
            verify(showing(dialog.contentItem, data.proposal), "the dialog lists the proposal")
            expectNothingFetched("confirmation dialog")
            mouseClick(findChild(dialog.footer, "acceptButton"))
            tryVerify(() => !dialog.visible)
            screen.destroy()
        }

        function show(component, what) {
            const view = createTemporaryObject(component, root)
            verify(view, what)
            waitForRendering(view)
            return view
        }

        // Shows the view, waits for the texts and whatever `also` does in it, then checks.
        function showAndCheck(component, what, texts, also) {
            const view = show(component, what)
            for (const text of texts)
                tryVerify(() => showing(view, text), 5000, what + " shows " + JSON.stringify(text))
            if (also)
                also(view)
            expectNothingFetched(what)
            view.destroy()
        }

        // A visible item below `parent` whose text is exactly `text`.
        function showing(parent, text) {
            const stack = [parent]
            while (stack.length > 0) {
                const item = stack.pop()
                if (!item || !item.visible)
                    continue
                if (item.text === text)
                    return true
                for (let i = 0; i < item.children.length; ++i)
                    stack.push(item.children[i])
            }
            return false
        }

        function itemsNamed(parent, name) {
            const found = []
            const stack = [parent]
            while (stack.length > 0) {
                const item = stack.pop()
                if (item.objectName === name && item.visible)
                    found.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    stack.push(item.children[i])
            }
            return found
        }

        function expectNothingFetched(where) {
            const name = "barrier-" + barriers++ + ".png"
            const barrier = createTemporaryObject(barrierComponent, root, { name: name })
            tryVerify(() => probe.fetched.indexOf("http:/" + name) >= 0
                            && probe.fetched.indexOf("file:" + name) >= 0,
                      10000, "the barrier images were fetched")
            barrier.destroy()
            const leaked = probe.fetched.filter(entry => entry.indexOf("barrier-") < 0)
            verify(leaked.length === 0, where + " fetched " + leaked.join(", "))
        }
    }
}
