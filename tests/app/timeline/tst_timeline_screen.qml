import QtQuick
import QtTest
import Orvelle
import OrvelleTest

Item {
    id: root
    width: 900
    height: 900

    Component {
        id: screenComponent
        TimelineScreen { anchors.fill: parent }
    }

    // Stands in for a dragged plan event: the hour rows take any drag with this key.
    Rectangle {
        id: carrier
        property string eventId
        z: 10
        x: 700
        y: 850
        width: 40
        height: 40
        color: "black"
        Drag.keys: ["orvelle/plan-event"]
        Drag.hotSpot.x: 20
        Drag.hotSpot.y: 20
        Drag.source: carrier
    }

    TestCase {
        id: test
        name: "TimelineScreen"
        when: windowShown

        property var screen: null

        function init() {
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0)
            QmlTestFixture.reset()
            carrier.x = 700
            carrier.y = 850
        }

        function cleanup() {
            AppTheme.dark = false
        }

        function show() {
            screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            waitForRendering(screen)
        }

        function card(id) {
            return findChild(findChild(screen, "timeline"), "card_" + id)
        }

        function test_cardsArePlacedByTheirTimes() {
            const id = QmlTestFixture.addEvent({ title: "开会",
                                                 startTime: new Date(2025, 2, 10, 9, 30),
                                                 endTime: new Date(2025, 2, 10, 11, 0) })
            const shortId = QmlTestFixture.addEvent({ title: "电话",
                                                      startTime: new Date(2025, 2, 10, 13, 0),
                                                      endTime: new Date(2025, 2, 10, 13, 20) })
            QmlTestFixture.addEvent({ title: "明天", startTime: new Date(2025, 2, 11, 9, 0) })
            // A plan of 48 minutes makes a card of exactly 64 px: the full two-line detail.
            const countdownId = QmlTestFixture.addEvent({
                title: "考试", isCountdown: true, deadline: new Date(2025, 11, 31, 18, 0),
                habitExceptions: { "2025-03-10": { startTime: new Date(2025, 2, 10, 6, 0),
                                                   endTime: new Date(2025, 2, 10, 6, 48) } }
            })
            show()
            tryVerify(() => card(id) !== null)
            compare(card(id).y, 760 + 2)
            compare(card(id).height, 120 - 4)
            compare(findChild(card(id), "cardDetail").text, "09:30 - 11:00")
            verify(findChild(card(id), "cardDetail").visible)
            verify(!findChild(card(shortId), "cardDetail").visible)
            const countdownDetail = findChild(card(countdownId), "cardDetail")
            compare(card(countdownId).height, 64 - 4)
            compare(countdownDetail.text, "截止 12-31 18:00\n今日计划: 06:00 - 06:48")
            compare(countdownDetail.lineCount, 2)
            compare(findChild(screen, "timelineView").contentY, 0)
        }

        function test_dropOnAnHourMovesTheEventKeepingItsLength() {
            const id = QmlTestFixture.addEvent({ title: "开会",
                                                 startTime: new Date(2025, 2, 1, 9, 0),
                                                 endTime: new Date(2025, 2, 1, 10, 30) })
            show()
            carrier.eventId = id
            const row = findChild(screen, "hourRow_3")
            const target = row.mapToItem(root, 300, 40)
            // The test starts the drag itself and carries it over the row in steps.
            carrier.Drag.active = true
            const steps = 10
            for (let i = 1; i <= steps; ++i) {
                carrier.x = 700 + (target.x - 20 - 700) * i / steps
                carrier.y = 850 + (target.y - 20 - 850) * i / steps
                wait(0)
            }
            tryVerify(() => findChild(row, "hoverTint").visible)
            carrier.Drag.drop()
            carrier.Drag.active = false
            QmlTestFixture.flush()
            tryVerify(() => QmlTestFixture.event(id).startTime.getHours() === 3)
            const moved = QmlTestFixture.event(id)
            compare(moved.startTime.getDate(), 10)
            compare(moved.endTime.getTime() - moved.startTime.getTime(), 90 * 60 * 1000)
            tryVerify(() => card(id) !== null && card(id).y === 3 * 80 + 2)
        }

        // A card takes its quadrant's colour and follows the appearance in force as it changes.
        function test_cardColoursFollowTheQuadrantAndTheAppearance() {
            const bothId = QmlTestFixture.addEvent({ title: "急事", isImportant: true, isUrgent: true,
                                                     startTime: new Date(2025, 2, 10, 9, 0),
                                                     endTime: new Date(2025, 2, 10, 10, 0) })
            const urgentId = QmlTestFixture.addEvent({ title: "电话", isUrgent: true,
                                                       startTime: new Date(2025, 2, 10, 12, 0),
                                                       endTime: new Date(2025, 2, 10, 13, 0) })
            show()
            tryVerify(() => card(bothId) !== null && card(urgentId) !== null)
            compare(card(bothId).quadrantColor.toString(), "#ffcdd2")
            compare(card(urgentId).quadrantColor.toString(), "#fff9c4")
            AppTheme.dark = true
            compare(card(bothId).quadrantColor.toString(), "#5a1e1e")
            compare(card(urgentId).quadrantColor.toString(), "#5b4a14")
        }

        // Overlapping cards stand side by side, each as wide as its lane; a lone card keeps
        // the whole width.
        function test_overlappingCardsShareTheWidth() {
            const early = QmlTestFixture.addEvent({ title: "早", startTime: new Date(2025, 2, 10, 8, 50),
                                                    endTime: new Date(2025, 2, 10, 9, 30) })
            const late = QmlTestFixture.addEvent({ title: "晚", startTime: new Date(2025, 2, 10, 9, 0),
                                                   endTime: new Date(2025, 2, 10, 10, 0) })
            const alone = QmlTestFixture.addEvent({ title: "独", startTime: new Date(2025, 2, 10, 6, 0),
                                                    endTime: new Date(2025, 2, 10, 7, 0) })
            show()
            tryVerify(() => card(early) !== null && card(late) !== null && card(alone) !== null)
            const width = findChild(screen, "timeline").width
            compare(card(alone).x, 67)
            compare(card(alone).width, width - 67 - 12)
            compare(card(early).x, 67)
            verify(card(early).x + card(early).width < card(late).x)
            compare(card(late).x + card(late).width, width - 12)
            compare(card(early).width, card(late).width)
        }

        // A group needing more lanes than there are draws the earliest cards and a "+N" badge
        // where the rest begin; it lists them and each opens its editor. Hours far out of
        // sight have no cards until they are scrolled to.
        function test_crowdedGroupAndDistantHours() {
            const crowd = []
            for (let i = 0; i < 6; ++i)
                crowd.push(QmlTestFixture.addEvent({ title: "会" + i,
                                                    startTime: new Date(2025, 2, 10, 6, i * 5),
                                                    endTime: new Date(2025, 2, 10, 7, 0) }))
            const lateId = QmlTestFixture.addEvent({ title: "晚",
                                                     startTime: new Date(2025, 2, 10, 23, 0) })
            show()
            tryVerify(() => card(crowd[2]) !== null)
            for (let i = 3; i < 6; ++i)
                compare(card(crowd[i]), null)
            const badge = findChild(screen, "hiddenCards_0")
            verify(badge && badge.visible)
            compare(findChild(badge, "hiddenCardsLabel").text, "+3")
            compare(badge.y, 6 * 80 + 15 * 80 / 60 + 2)
            verify(badge.x > card(crowd[2]).x + card(crowd[2]).width)
            compare(findChild(screen, "hiddenCards_1"), null)

            mouseClick(badge)
            const popup = findChild(screen, "hiddenEvents")
            tryVerify(() => popup.opened)
            const list = findChild(popup.contentItem, "hiddenEventsList")
            compare(list.count, 3)
            tryVerify(() => findChild(list, "hiddenEvent_1") !== null)
            const second = findChild(list, "hiddenEvent_1")
            compare(second.modelData.title, "会4")
            compare(second.modelData.detail, "06:20 - 07:00")
            mouseClick(second)
            const editor = findChild(screen, "editDialog")
            tryVerify(() => editor.opened)
            verify(!popup.visible)
            compare(editor.model.title, "会4")
            editor.close()
            tryVerify(() => !editor.visible)

            compare(card(lateId), null)
            const view = findChild(screen, "timelineView")
            view.contentY = view.contentHeight - view.height
            tryVerify(() => card(lateId) !== null)
            compare(card(lateId).y, 23 * 80 + 2)
            compare(card(crowd[0]), null)
            view.contentY = 0
            tryVerify(() => card(crowd[0]) !== null)
            compare(card(lateId), null)
        }

        // The line stands at the current minute on today only and moves with the clock.
        function test_nowLineFollowsTheClock() {
            // Just before a whole minute, so the line's next look at the clock comes at once.
            QmlTestFixture.now = new Date(2025, 2, 10, 9, 0, 59, 900)
            show()
            const line = findChild(screen, "nowLine")
            verify(line.visible)
            compare(line.y + line.height / 2, 9 * 80)
            QmlTestFixture.now = new Date(2025, 2, 10, 14, 30, 59, 900)
            tryCompare(line, "y", 14.5 * 80 - line.height / 2, 5000)
            SelectedDateProvider.value = new Date(2025, 2, 11)
            tryVerify(() => !line.visible)
            // Past midnight the next day is today.
            QmlTestFixture.now = new Date(2025, 2, 11, 0, 10, 59, 900)
            tryVerify(() => line.visible, 5000)
            compare(line.y + line.height / 2, 10 * 80 / 60)
        }

        // The hint stands in the middle of the hours in sight while the chosen day has no
        // event at all; an event out of sight is enough to leave it away.
        function test_emptyDayShowsAHint() {
            QmlTestFixture.addEvent({ title: "晚饭", startTime: new Date(2025, 2, 10, 23, 0) })
            show()
            const hint = findChild(screen, "emptyHint")
            const view = findChild(screen, "timelineView")
            verify(!hint.visible)

            const tomorrow = findChild(screen, "dateCell_91")
            tryVerify(() => tomorrow && tomorrow.visible)
            mouseClick(tomorrow)
            tryVerify(() => hint.visible)
            compare(findChild(hint, "hintText").text, "在下方输入，例如「下午3点 开会」")
            const middle = hint.mapToItem(view, hint.width / 2, hint.height / 2)
            fuzzyCompare(middle.y, view.height / 2, 1)
            view.contentY = view.contentHeight - view.height
            waitForRendering(screen)
            const scrolled = hint.mapToItem(view, hint.width / 2, hint.height / 2)
            fuzzyCompare(scrolled.y, view.height / 2, 1)

            QmlTestFixture.addEvent({ title: "开会", startTime: new Date(2025, 2, 11, 9, 0) })
            tryVerify(() => !hint.visible)
        }

        function test_headerButtons() {
            show()
            SelectedDateProvider.value = new Date(2025, 2, 14)
            mouseClick(findChild(screen, "todayButton"))
            compare(SelectedDateProvider.value.getDate(), 10)
            mouseClick(findChild(screen, "calendarButton"))
            const picker = findChild(screen, "datePicker")
            tryVerify(() => picker.opened)
            compare(picker.selectedDate.getDate(), 10)
            compare(picker.firstDate, new Date(2020, 0, 1))
            compare(picker.lastDate, new Date(2030, 0, 1))
            picker.close()
        }
    }
}
