/*
 * Tests the board view's rules: which events a day shows, how they split into the four quadrants
 * and order inside a cell, the time text on a card, the writes a drag-and-drop produces, and the
 * scroll step near a list's edges. Each case builds PlanEvent values with the helpers below, calls
 * one rule from board_rules.h and compares the result. Drop results go through writes(), which
 * turns them into "id:sortOrder" strings, so one comparison checks which events are written, their
 * new order and their quadrant flags.
 */
#include "support/event_ids.h"
#include "viewrules/board_rules.h"

#include <QTest>

using namespace board;

namespace {

// Every test moment is a local time in 2025 at minute precision, so a day is written as (month,
// day) and the hour and minute default to midnight.
QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime);
}

// Midnight of 3-10, passed as today to every rule that needs one; rows pick days before, on and
// after it.
const QDateTime kToday = at(3, 10);

// The id doubles as the title so results can be read back by id; the flags default to the
// important-and-urgent quadrant.
PlanEvent named(const QString& id, qint64 sortOrder, bool important = true, bool urgent = true)
{
    return PlanEvent({.id = id,
                      .title = id,
                      .isImportant = important,
                      .isUrgent = urgent,
                      .sortOrder = sortOrder});
}

// "id:sortOrder" of each write, with the quadrant checked against the cell's.
QStringList writes(const QList<PlanEvent>& events, QuadrantType cell)
{
    QStringList out;
    for (const PlanEvent& e : events) {
        // An event written with flags outside the cell shows as "wrong quadrant" in place of its
        // order, so a flag fault fails the same comparison as an order fault.
        if (quadrant::of(e) != cell)
            out.append(e.id() + ":wrong quadrant");
        else
            out.append(QStringLiteral("%1:%2").arg(e.id()).arg(e.sortOrder()));
    }
    return out;
}

// Shorthands for the two quadrants the drop tests use.
constexpr QuadrantType kImportantUrgent = QuadrantType::importantUrgent;
constexpr QuadrantType kNeither = QuadrantType::notImportantNotUrgent;

} // namespace

// Registers both types with the meta-type system so QTest::addColumn and QFETCH can carry them in
// data rows.
Q_DECLARE_METATYPE(PlanEvent)
Q_DECLARE_METATYPE(QuadrantType)

class TestBoardRules : public QObject
{
    Q_OBJECT
private slots:
    // Every drop target of a cell sets the flags of the cell's quadrant, whatever the event's were.
    void dropsSetTheFlagsOfTheCellsQuadrant_data()
    {
        QTest::addColumn<QuadrantType>("cell");
        QTest::addColumn<bool>("important");
        QTest::addColumn<bool>("urgent");
        // The rows list the quadrants in the order splitIntoQuadrants indexes them, 0 to 3, as
        // eachEventInExactlyOneQuadrant confirms.
        QTest::newRow("important urgent") << QuadrantType::importantUrgent << true << true;
        QTest::newRow("important") << QuadrantType::importantNotUrgent << true << false;
        QTest::newRow("urgent") << QuadrantType::urgentNotImportant << false << true;
        QTest::newRow("neither") << QuadrantType::notImportantNotUrgent << false << false;
    }
    void dropsSetTheFlagsOfTheCellsQuadrant()
    {
        QFETCH(QuadrantType, cell);
        QFETCH(bool, important);
        QFETCH(bool, urgent);
        // Dragged in from the quadrant with both flags the other way.
        const PlanEvent dragged = named("x", 3, !important, !urgent);
        const QList<PlanEvent> ordered = {named("a", 0, important, urgent)};
        // The first write of dropOnCard is the dragged event, as the drop-order tests show, so all
        // three targets are checked on the event named x.
        const QList<PlanEvent> written = {dropOnCard(ordered, dragged, 0, cell).first(),
                                          dropOnEndZone(ordered, dragged, cell),
                                          dropOnCell(dragged, cell)};
        for (const PlanEvent& e : written) {
            QCOMPARE(e.id(), QString("x"));
            QCOMPARE(e.isImportant(), important);
            QCOMPARE(e.isUrgent(), urgent);
        }
    }

    void shownOnTheSelectedDay_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<bool>("shown");
        // The deadline is 3-12 18:00: the countdown is shown from today through the deadline's
        // day, and neither before today nor when it has no deadline.
        const PlanEvent countdown({.title = "c", .isCountdown = true, .deadline = at(3, 12, 18)});
        const PlanEvent countdownWithoutDeadline({.title = "c", .isCountdown = true});
        const PlanEvent countdownHabit(
            {.title = "ch", .isHabit = true, .isCountdown = true, .deadline = at(3, 12)});
        const PlanEvent span({.title = "s", .startTime = at(3, 3, 22), .endTime = at(3, 5, 1)});
        const PlanEvent done({.title = "d", .startTime = at(3, 10, 9), .isCompleted = true});
        const PlanEvent habit({.title = "h", .startTime = at(3, 1, 7), .isHabit = true});
        QTest::newRow("countdown today") << countdown << kToday << true;
        QTest::newRow("countdown on its deadline's day") << countdown << at(3, 12) << true;
        QTest::newRow("countdown after its deadline") << countdown << at(3, 13) << false;
        QTest::newRow("countdown before today") << countdown << at(3, 9) << false;
        QTest::newRow("countdown without deadline") << countdownWithoutDeadline << kToday << false;
        // A countdown that is also a habit is judged as a countdown: 3-20 is past its 3-12
        // deadline, so it is not shown.
        QTest::newRow("countdown habit follows countdown") << countdownHabit << at(3, 20) << false;
        // The span runs 3-3 22:00 to 3-5 01:00, and both end days count even though only two hours
        // and one hour fall on them.
        QTest::newRow("span first day") << span << at(3, 3) << true;
        QTest::newRow("span last day") << span << at(3, 5) << true;
        QTest::newRow("span after") << span << at(3, 6) << false;
        // Completion does not hide a task on its own day.
        QTest::newRow("completed task stays") << done << kToday << true;
        QTest::newRow("habit before start") << habit << at(2, 28) << false;
        QTest::newRow("habit later") << habit << at(4, 28) << true;
    }
    void shownOnTheSelectedDay()
    {
        QFETCH(PlanEvent, event);
        QFETCH(QDateTime, day);
        QFETCH(bool, shown);
        // shownOn gets a one-event list, so the size of its result says whether that event is
        // shown on day.
        QCOMPARE(shownOn({event}, day, kToday).size(), shown ? 1 : 0);
    }

    void eachEventInExactlyOneQuadrant()
    {
        // c and e share the important-and-urgent quadrant, so the split must also keep their input
        // order inside it.
        const QList<PlanEvent> events = {named("a", 0, false, false), named("b", 0, true, false),
                                         named("c", 0, true, true), named("d", 0, false, true),
                                         named("e", 0, true, true)};
        const auto q = splitIntoQuadrants(events);
        // Index 0 holds important and urgent, 1 important only, 2 urgent only, 3 neither.
        QCOMPARE(ids(q[0]), (QStringList{"c", "e"}));
        QCOMPARE(ids(q[1]), (QStringList{"b"}));
        QCOMPARE(ids(q[2]), (QStringList{"d"}));
        QCOMPARE(ids(q[3]), (QStringList{"a"}));

        // Each cell's own filter agrees with the split.
        for (const QuadrantType cell : quadrant::kAll)
            QCOMPARE(ids(cellEvents(events, cell, kToday, kToday)), ids(q[quadrant::index(cell)]));
    }

    void cellOrderKeys()
    {
        // Expected order: uncompleted before completed whatever the sortOrder, so -5 still comes
        // last; then sortOrder ascending, so zero leads despite its 20:00 start; then, among equal
        // sortOrder 1, the event without a start first and the rest by start time (noStart, early
        // at 9:00, late at 15:00); then tickedHabit at 2.
        const QList<PlanEvent> events = {
            PlanEvent({.id = "doneFirstSort", .title = "x", .isCompleted = true, .sortOrder = -5}),
            PlanEvent({.id = "late", .title = "x", .startTime = at(3, 10, 15), .sortOrder = 1}),
            PlanEvent({.id = "early", .title = "x", .startTime = at(3, 10, 9), .sortOrder = 1}),
            PlanEvent({.id = "noStart", .title = "x", .sortOrder = 1}),
            PlanEvent({.id = "zero", .title = "x", .startTime = at(3, 10, 20), .sortOrder = 0}),
            // A habit ticked today is shown done but keeps its place: only isCompleted counts.
            PlanEvent({.id = "tickedHabit",
                       .title = "x",
                       .sortOrder = 2,
                       .isHabit = true,
                       .streakDates = QList<QDateTime>{kToday}}),
        };
        QCOMPARE(ids(cellOrder(events)),
                 (QStringList{"zero", "noStart", "early", "late", "tickedHabit", "doneFirstSort"}));
    }

    void timeTexts_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<QString>("text");
        HabitExceptions noEnd;
        // Both plans sit under kToday's day key; noEnd has a start but no end, planned has both.
        noEnd.set("2025-03-10", {at(3, 10, 8), std::nullopt});
        HabitExceptions planned;
        planned.set("2025-03-10", {at(3, 10, 8), at(3, 10, 9, 15)});
        // Board cards show month, day and time for both ends; a card with only an end, or with no
        // times, gets an empty text.
        QTest::newRow("start and end")
            << PlanEvent({.title = "t", .startTime = at(3, 3, 22), .endTime = at(3, 5, 1)})
            << "03-03 22:00 - 03-05 01:00";
        QTest::newRow("start only")
            << PlanEvent({.title = "t", .startTime = at(3, 10, 9, 5)}) << "03-10 09:05";
        QTest::newRow("end only") << PlanEvent({.title = "t", .endTime = at(3, 10, 9)}) << "";
        QTest::newRow("neither") << PlanEvent({.title = "t"}) << "";
        // A habit's clock times are carried onto today with their one-day gap, so 1-1 22:00 to 1-2
        // 06:00 reads as 3-10 22:00 to 3-11 06:00.
        QTest::newRow("overnight habit") << PlanEvent({.title = "h",
                                                       .startTime = at(1, 1, 22),
                                                       .endTime = at(1, 2, 6),
                                                       .isHabit = true})
                                         << "03-10 22:00 - 03-11 06:00";
        // A countdown shows its deadline line and then today's plan; without a plan for today,
        // that plan is the deadline's clock time plus one hour, 18:30 to 19:30.
        QTest::newRow("countdown without plan")
            << PlanEvent({.title = "c", .isCountdown = true, .deadline = at(12, 31, 18, 30)})
            << "截止: 12-31 18:30\n今日计划: 18:30 - 19:30";
        // A plan needs both ends to show times: a start alone gives the unscheduled text.
        QTest::newRow("countdown plan without end") << PlanEvent({.title = "c",
                                                                  .habitExceptions = noEnd,
                                                                  .isCountdown = true,
                                                                  .deadline = at(12, 31, 18, 30)})
                                                    << "截止: 12-31 18:30\n今日计划: 未安排";
        QTest::newRow("countdown with plan") << PlanEvent({.title = "c",
                                                           .habitExceptions = planned,
                                                           .isCountdown = true,
                                                           .deadline = at(12, 31, 18, 30)})
                                             << "截止: 12-31 18:30\n今日计划: 08:00 - 09:15";
    }
    void timeTexts()
    {
        QFETCH(PlanEvent, event);
        QFETCH(QString, text);
        // Every row is read as of kToday.
        QCOMPARE(timeText(event, kToday), text);
    }

    // Third of five onto the first: dragged, old first, old second, old fourth, old fifth.
    void dropThirdOntoFirstOfFive()
    {
        const QList<PlanEvent> cell = {named("a", 0), named("b", 1), named("c", 2), named("d", 3),
                                       named("e", 4)};
        // d and e keep their sortOrders 3 and 4 and are left out of the writes.
        const auto out = dropOnCard(cell, cell[2], 0, kImportantUrgent);
        QCOMPARE(writes(out, kImportantUrgent), (QStringList{"c:0", "a:1", "b:2"}));
    }

    void dropDownwardsLandsBeforeTarget()
    {
        const QList<PlanEvent> cell = {named("a", 0), named("b", 1), named("c", 2), named("d", 3)};
        // a onto d: a sits right before d.
        const auto out = dropOnCard(cell, cell[0], 3, kImportantUrgent);
        // The new order is b, c, a, d; d keeps index 3 and is not written.
        QCOMPARE(writes(out, kImportantUrgent), (QStringList{"b:0", "c:1", "a:2"}));
    }

    void dropAlwaysWritesDraggedEvenWhenUnmoved()
    {
        const QList<PlanEvent> cell = {named("a", 0), named("b", 1), named("c", 2)};
        // b onto c: b stays at index 1, which is its sortOrder; it is written all the same.
        const auto out = dropOnCard(cell, cell[1], 2, kImportantUrgent);
        QCOMPARE(writes(out, kImportantUrgent), (QStringList{"b:1"}));
    }

    void dropFromAnotherQuadrantMovesIt()
    {
        const QList<PlanEvent> cell = {named("a", 0, false, false), named("b", 7, false, false)};
        const PlanEvent incoming = named("x", 3, true, true);
        // Landing at index 1 gives a, x, b: a keeps 0 and is not written, while b's old 7 is
        // rewritten to its place, 2.
        const auto out = dropOnCard(cell, incoming, 1, kNeither);
        // Checking against kNeither also proves that x's important and urgent flags were cleared.
        QCOMPARE(writes(out, kNeither), (QStringList{"x:1", "b:2"}));
        QCOMPARE(out.first().title(), QString("x")); // other fields kept
    }

    void endZoneAndCell()
    {
        const PlanEvent incoming = named("x", 3, true, true);
        // On an empty cell the end zone gives sortOrder 0; after a and b it gives 2, the place
        // past them.
        QCOMPARE(writes({dropOnEndZone({}, incoming, kNeither)}, kNeither), QStringList{"x:0"});
        const QList<PlanEvent> cell = {named("a", 0, false, false), named("b", 1, false, false)};
        QCOMPARE(writes({dropOnEndZone(cell, incoming, kNeither)}, kNeither), QStringList{"x:2"});
        // A card dropped on its own place falls through to the cell: sortOrder 0.
        QCOMPARE(writes({dropOnCell(cell[1], kNeither)}, kNeither), QStringList{"b:0"});
    }

    void edgeScrollSteps_data()
    {
        QTest::addColumn<qreal>("y");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("step");
        // On a 400-high list the rows fit a step that rises linearly from 0 at 40 px inside an
        // edge to 18 at the edge, negative at the top and positive at the bottom; points outside
        // 0..height give 0.
        QTest::newRow("middle") << 200.0 << 400.0 << 0.0;
        QTest::newRow("inner edge of the top zone") << 40.0 << 400.0 << 0.0;
        QTest::newRow("halfway into the top zone") << 20.0 << 400.0 << -9.0;
        QTest::newRow("top edge") << 0.0 << 400.0 << -18.0;
        QTest::newRow("halfway into the bottom zone") << 380.0 << 400.0 << 9.0;
        QTest::newRow("bottom edge") << 400.0 << 400.0 << 18.0;
        QTest::newRow("above the list") << -5.0 << 400.0 << 0.0;
        QTest::newRow("below the list") << 405.0 << 400.0 << 0.0;
        QTest::newRow("short list keeps a still middle") << 50.0 << 100.0 << 0.0;
        // At 90 of 100 the point is 10 px from the bottom; 10.8 is 18 × 15/25, the same ramp over
        // a 25 px zone, which also leaves 50 outside the zone.
        QTest::newRow("short list's zone") << 90.0 << 100.0 << 10.8;
        // A zero height gives no step at all.
        QTest::newRow("no height") << 0.0 << 0.0 << 0.0;
    }

    void edgeScrollSteps()
    {
        QFETCH(qreal, y);
        QFETCH(qreal, height);
        QFETCH(qreal, step);
        // The comparison allows 1e-9 because values such as 10.8 are not exact in floating point;
        // on failure the actual step is printed.
        QVERIFY2(qAbs(edgeScrollStep(y, height) - step) < 1e-9,
                 qPrintable(QString::number(edgeScrollStep(y, height))));
    }
};

// Runs the slots without constructing any application object; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestBoardRules)
#include "tst_board_rules.moc"
