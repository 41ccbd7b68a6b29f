/*
 * Tests the calendar view's rules: which days of a month page get markers and how many, which days
 * list an event, and the time text beside an event. Markers and day lists follow different rules,
 * and the rows show where they part: a spanning task is marked only on its first day but listed on
 * each, and a completed task is marked but not listed. markerCounts computes a whole page in one
 * pass; it is checked against marksDay day by day, and on a day whose midnight is skipped.
 */
#include "support/local_zone.h"
#include "viewrules/calendar_rules.h"

#include <QTest>

using namespace calendarview;

namespace {

QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    // Local time in 2025, the year of the page below.
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime);
}

const QDateTime kToday = at(3, 10);
// The March 2025 page: Sunday 23 February to Saturday 5 April.
const QDate kPageFirst(2025, 2, 23);
// Six weeks of seven days, from kPageFirst through 4-5.
constexpr int kPageDays = 42;

PlanEvent task(const QDateTime& start, std::optional<QDateTime> end = {}, bool completed = false)
{
    return PlanEvent({.id = "task",
                      .title = "task",
                      .startTime = start,
                      .endTime = end,
                      .isCompleted = completed});
}

// A habit from 3-1 07:00; each entry in checkIns is a day it was checked in.
PlanEvent habitFromMarch1(std::optional<QList<QDateTime>> checkIns = {})
{
    return PlanEvent({.id = "habit",
                      .title = "habit",
                      .startTime = at(3, 1, 7),
                      .endTime = at(3, 1, 7, 30),
                      .isHabit = true,
                      .streakDates = checkIns});
}

// A countdown whose deadline is 3-20 18:00; its start and day plans are optional.
PlanEvent countdown(std::optional<QDateTime> start = {}, std::optional<HabitExceptions> plans = {})
{
    return PlanEvent({.id = "countdown",
                      .title = "countdown",
                      .startTime = start,
                      .habitExceptions = plans,
                      .isCountdown = true,
                      .deadline = at(3, 20, 18)});
}

// The page's days that carry at least one marker, as day numbers "m-d".
QStringList markedDays(const QList<PlanEvent>& events)
{
    const QList<int> counts = markerCounts(events, kPageFirst, kPageDays, kToday.date());
    QStringList out;
    for (int i = 0; i < counts.size(); ++i) {
        const QDate d = kPageFirst.addDays(i);
        if (counts[i] > 0)
            out.append(QStringLiteral("%1-%2x%3").arg(d.month()).arg(d.day()).arg(counts[i]));
    }
    return out;
}

QStringList daysFrom(int month, int day, int lastMonth, int lastDay)
{
    QStringList out;
    // The expected days for a single event, one entry per day from the first through the last,
    // inclusive.
    for (QDate d(2025, month, day); d <= QDate(2025, lastMonth, lastDay); d = d.addDays(1))
        out.append(QStringLiteral("%1-%2x1").arg(d.month()).arg(d.day()));
    return out;
}

} // namespace

Q_DECLARE_METATYPE(PlanEvent)

class TestCalendarRules : public QObject
{
    Q_OBJECT

private slots:
    void markers_data();
    void markers();
    void markersAgreeWithLoader();
    void markersOnADayWithoutMidnight();
    void listedOn_data();
    void listedOn();
    void timeText_data();
    void timeText();
};

void TestCalendarRules::markers_data()
{
    QTest::addColumn<QList<PlanEvent>>("events");
    QTest::addColumn<QStringList>("marked");

    // A task spanning 3-3 to 3-5 is marked only where it starts.
    QTest::newRow("three-day task: first day only")
        << QList{task(at(3, 3, 10), at(3, 5, 12))} << QStringList{"3-3x1"};
    QTest::newRow("completed task still marked")
        << QList{task(at(3, 3, 10), {}, true)} << QStringList{"3-3x1"};
    // The habit is marked every day from 3-1 through the page's last day, 4-5.
    QTest::newRow("habit: every day from its start")
        << QList{habitFromMarch1()} << daysFrom(3, 1, 4, 5);
    QTest::newRow("countdown without start: never") << QList{countdown()} << QStringList();
    // A countdown with a start is marked from today, 3-10, not from its 3-1 start, through its
    // deadline's day, 3-20.
    QTest::newRow("countdown with start: today to deadline")
        << QList{countdown(at(3, 1, 9))} << daysFrom(3, 10, 3, 20);
    QTest::newRow("no start: never") << QList{PlanEvent({.title = "n"})} << QStringList();
    // 2-23 00:00 and 4-5 23:00 fall on the page's first and last days, 4-6 00:00 falls past it and
    // is not counted, and the two tasks on 3-3 make x2.
    QTest::newRow("counts add up")
        << QList{task(at(3, 3, 10)), task(at(3, 3, 18)), task(at(2, 23, 0)), task(at(4, 5, 23)),
                 task(at(4, 6, 0))}
        << QStringList{"2-23x1", "3-3x2", "4-5x1"};
}

void TestCalendarRules::markers()
{
    QFETCH(QList<PlanEvent>, events);
    QFETCH(QStringList, marked);
    QCOMPARE(markedDays(events), marked);
}

// The one-pass counts are the per-day loader, day by day.
void TestCalendarRules::markersAgreeWithLoader()
{
    const QList<PlanEvent> events = {task(at(3, 3, 10), at(3, 5, 12)), habitFromMarch1(),
                                     countdown(at(3, 1, 9)), countdown(),
                                     task(at(2, 20, 9), {}, true)};
    const QList<int> counts = markerCounts(events, kPageFirst, kPageDays, kToday.date());
    for (int i = 0; i < kPageDays; ++i) {
        const QDate d = kPageFirst.addDays(i);
        int expected = 0;
        for (const PlanEvent& e : events)
            expected += marksDay(e, d, kToday.date()) ? 1 : 0;
        QCOMPARE(counts[i], expected);
    }
}

// Where the clocks skip midnight, a day still starts there for its events.
void TestCalendarRules::markersOnADayWithoutMidnight()
{
    const LocalZone saoPaulo("America/Sao_Paulo");
    const QDate skipped(2018, 11, 4);
    const QDateTime before(skipped.addDays(-1), QTime(23, 30), Qt::LocalTime);
    const QDateTime morning(skipped, QTime(10, 0), Qt::LocalTime);
    const QList<PlanEvent> events = {
        task(before), task(morning),
        PlanEvent({.title = "habit", .startTime = morning, .isHabit = true})};
    const QDate first = skipped.addDays(-2);
    // Worked: the task at 23:30 the day before stays on that day (1); the skipped day gets the
    // morning task and the habit (2); the habit alone marks the two days after (1, 1); the first
    // day has nothing (0).
    QCOMPARE(markerCounts(events, first, 5, first), (QList{0, 1, 2, 1, 1}));
}

void TestCalendarRules::listedOn_data()
{
    QTest::addColumn<PlanEvent>("event");
    QTest::addColumn<QStringList>("listedOn");

    const PlanEvent spanning = task(at(3, 3, 10), at(3, 5, 12));
    // Listing, unlike marking, puts a spanning task on each day it covers.
    QTest::newRow("three-day task on each day") << spanning << daysFrom(3, 3, 3, 5);
    // A completed task is listed on no day, though it still gets a marker.
    QTest::newRow("completed task on no day")
        << spanning.copyWith({.isCompleted = true}) << QStringList();
    QTest::newRow("task without end on its day") << task(at(3, 3, 10)) << daysFrom(3, 3, 3, 3);
    // The check-in on 3-4 hides the habit on 3-4 only; it stays listed on every other day from
    // 3-1.
    QTest::newRow("checked-in habit left out on that day")
        << habitFromMarch1(QList{at(3, 4)})
        << (QStringList{"3-1x1", "3-2x1", "3-3x1"} + daysFrom(3, 5, 4, 5));
    QTest::newRow("habit completed without check-ins: no day")
        << habitFromMarch1().copyWith({.isCompleted = true}) << QStringList();
    // A countdown is listed from today through its deadline's day even without a start, though it
    // then gets no marker at all.
    QTest::newRow("countdown without start: today to deadline")
        << countdown() << daysFrom(3, 10, 3, 20);
    QTest::newRow("countdown with start: same days as its markers")
        << countdown(at(3, 1, 9)) << daysFrom(3, 10, 3, 20);
}

void TestCalendarRules::listedOn()
{
    QFETCH(PlanEvent, event);
    QFETCH(QStringList, listedOn);

    QStringList days;
    for (int i = 0; i < kPageDays; ++i) {
        const QDate d = kPageFirst.addDays(i);
        // dayList is asked about each page day from that day's start.
        if (!dayList({event}, d.startOfDay(), kToday).isEmpty())
            days.append(QStringLiteral("%1-%2x1").arg(d.month()).arg(d.day()));
    }
    QCOMPARE(days, listedOn);
}

void TestCalendarRules::timeText_data()
{
    QTest::addColumn<PlanEvent>("event");
    QTest::addColumn<QString>("text");

    HabitExceptions noEnd;
    noEnd.set("2025-03-12", {at(3, 12, 9), std::nullopt});
    HabitExceptions planned;
    planned.set("2025-03-12", {at(3, 12, 9), at(3, 12, 9, 45)});

    // The calendar shows clock times only, without the month and day the board adds.
    QTest::newRow("task") << task(at(3, 12, 10), at(3, 12, 11, 30))
                          << QStringLiteral("10:00 - 11:30");
    QTest::newRow("no end") << task(at(3, 12, 10)) << QStringLiteral("10:00");
    // Read on 3-12, a task from 3-11 22:00 to 3-13 01:00 keeps both of its own times.
    QTest::newRow("task from another day keeps its own times")
        << task(at(3, 11, 22), at(3, 13, 1)) << QStringLiteral("22:00 - 01:00");
    // Without a plan for the day, the plan is the deadline's 18:00 plus one hour; the plans above
    // are keyed to 3-12, the day every row is read on.
    QTest::newRow("countdown without a plan")
        << countdown() << QStringLiteral("截止: 03-20 18:00\n今日计划: 18:00 - 19:00");
    QTest::newRow("countdown plan without end")
        << countdown({}, noEnd) << QStringLiteral("截止: 03-20 18:00\n今日计划: 未安排");
    QTest::newRow("countdown with a plan")
        << countdown({}, planned) << QStringLiteral("截止: 03-20 18:00\n今日计划: 09:00 - 09:45");
}

void TestCalendarRules::timeText()
{
    QFETCH(PlanEvent, event);
    QFETCH(QString, text);
    QCOMPARE(calendarview::timeText(event, at(3, 12)), text);
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCalendarRules)
#include "tst_calendar_rules.moc"
