/*
 * Tests DayIndex, which hands the views only part of a plan, against running the same view rules
 * over the whole plan. For each day in a wide range, the timeline, the calendar day list and each
 * board cell must list the same ids from index.eventsOn as from the full plan. For each month page
 * around today, calendarview::markerCounts must count the same from index.eventsStartingIn. The
 * plans cover each kind of event with its edge cases, UTC and local times, and a seeded random
 * crowd.
 */
#include "models/day_rules.h"
#include "support/event_ids.h"
#include "viewrules/board_rules.h"
#include "viewrules/calendar_rules.h"
#include "viewrules/day_index.h"
#include "viewrules/timeline_rules.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Midnight local time; every test day is an offset from it.
const QDateTime kToday(QDate(2025, 3, 10), QTime(0, 0), Qt::LocalTime);

QDateTime local(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(kToday.date().addDays(dayOffset), QTime(hour, minute), Qt::LocalTime);
}

// UTC moments, which may fall on another local day than their offset suggests, to test the index
// at day edges.
QDateTime utc(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(kToday.date().addDays(dayOffset), QTime(hour, minute), Qt::UTC);
}

// The id doubles as the title so results compare through ids().
PlanEvent planEvent(const QString& id, PlanEvent::Init init)
{
    init.id = id;
    init.title = id;
    return PlanEvent(init);
}

// Events of every kind the day rules tell apart, with their edges, and a random crowd.
QList<PlanEvent> variedPlan()
{
    QList<PlanEvent> plan = {
        planEvent("no start", {}),
        planEvent("task", {.startTime = local(0, 9), .endTime = local(0, 10)}),
        planEvent("no end", {.startTime = local(1, 23, 30)}),
        planEvent("over midnight", {.startTime = local(-1, 22), .endTime = local(0, 2)}),
        planEvent("utc over midnight", {.startTime = utc(2, 23), .endTime = utc(3, 1)}),
        planEvent("utc no end", {.startTime = utc(-2, 23, 59)}),
        planEvent("ends before it starts", {.startTime = local(0, 9), .endTime = local(-1, 9)}),
        planEvent("long span", {.startTime = local(-100, 9), .endTime = local(100, 9)}),
        planEvent("just listed span",
                  {.startTime = local(-5, 9), .endTime = local(DayIndex::kMaxListedDays - 5, 9)}),
        planEvent("completed", {.startTime = local(0, 8), .isCompleted = true}),
        planEvent("habit",
                  {.startTime = local(-7, 7), .endTime = local(-7, 7, 30), .isHabit = true}),
        planEvent("checked habit", {.startTime = local(-3, 23),
                                    .endTime = local(-3, 23, 45),
                                    .isHabit = true,
                                    .streakDates = QList{local(0, 0), local(1, 0)}}),
        planEvent("future habit", {.startTime = utc(5, 7), .isHabit = true}),
        planEvent("countdown", {.isCountdown = true, .deadline = local(20, 18)}),
        planEvent("past countdown", {.isCountdown = true, .deadline = local(-2, 18)}),
        planEvent("countdown without deadline", {.isCountdown = true}),
        planEvent("countdown with start",
                  {.startTime = local(-30, 9), .isCountdown = true, .deadline = utc(3, 23)}),
    };
    // A fixed seed gives the same 400 events on every run, so any failure repeats.
    QRandomGenerator random(14);
    for (int i = 0; i < 400; ++i) {
        // Start days fall in -40..39 because bounded's upper end is exclusive; one start in four
        // is UTC, two events in three get an end 1 to 71 hours later, and one in five is
        // completed.
        const int day = random.bounded(-40, 40);
        const QDateTime start =
            random.bounded(4) == 0 ? utc(day, random.bounded(24)) : local(day, random.bounded(24));
        std::optional<QDateTime> end;
        if (random.bounded(3) > 0)
            end = start.addSecs(qint64(random.bounded(1, 72)) * 3600);
        plan.append(
            planEvent(QStringLiteral("random %1").arg(i), {.startTime = start,
                                                           .endTime = end,
                                                           .isImportant = random.bounded(2) == 1,
                                                           .isUrgent = random.bounded(2) == 1,
                                                           .isCompleted = random.bounded(5) == 0}));
    }
    return plan;
}

HabitExceptions planOn(int dayOffset)
{
    HabitExceptions plans;
    // Keyed by dayrules::dayKey of that day so the plan lands on the day the rules look up; it
    // runs 18:00 to 19:00.
    plans.set(dayrules::dayKey(local(dayOffset, 0)),
              DayPlan{.startTime = local(dayOffset, 18), .endTime = local(dayOffset, 19)});
    return plans;
}

// The month pages around today, each with the weeks before and after it, as the calendar asks.
QList<QDate> pageFirsts()
{
    QList<QDate> firsts;
    for (int month = -2; month <= 2; ++month) {
        const QDate d = kToday.date().addMonths(month);
        // Each page starts 14 days before the 1st of its month; with today on 3-10, these are the
        // 1sts of January through May, less 14 days.
        firsts.append(QDate(d.year(), d.month(), 1).addDays(-14));
    }
    return firsts;
}

} // namespace

// Registered so a data row can carry a whole plan.
Q_DECLARE_METATYPE(QList<PlanEvent>)

class TestDayIndex : public QObject
{
    Q_OBJECT

private slots:
    // The views of one day give the same lists from the index as from the whole plan.
    void viewsOfOneDayMatchTheFullPass()
    {
        const QList<PlanEvent> plan = variedPlan();
        const DayIndex index(plan);
        // -120..120 reaches past the random starts (±40 days) and the long span (±100).
        for (int offset = -120; offset <= 120; ++offset) {
            const QDateTime s = local(offset, 0);
            const QList<PlanEvent> onDay = index.eventsOn(s);
            // Guards that the index really narrows the plan; a lookup that returned everything
            // would pass the comparisons trivially.
            QVERIFY(onDay.size() < plan.size());
            QCOMPARE(ids(timeline::shownEvents(onDay, s, kToday)),
                     ids(timeline::shownEvents(plan, s, kToday)));
            QCOMPARE(ids(calendarview::dayList(onDay, s, kToday)),
                     ids(calendarview::dayList(plan, s, kToday)));
            for (QuadrantType cell : quadrant::kAll)
                QCOMPARE(ids(board::cellEvents(onDay, cell, s, kToday)),
                         ids(board::cellEvents(plan, cell, s, kToday)));
        }
    }

    void markersMatchTheFullPass_data()
    {
        QTest::addColumn<QList<PlanEvent>>("plan");
        QTest::newRow("habits with exceptions") << QList{
            planEvent("habit",
                      {.startTime = local(-40, 7), .isHabit = true, .habitExceptions = planOn(3)}),
            planEvent("ended habit", {.startTime = local(10, 7),
                                      .isCompleted = true,
                                      .isHabit = true,
                                      .habitExceptions = planOn(12)}),
        };
        QTest::newRow("tasks without time") << QList{
            planEvent("untimed", {}),
            planEvent("untimed done", {.isCompleted = true}),
            planEvent("timed", {.startTime = local(0, 9)}),
        };
        QTest::newRow("multi-day tasks") << QList{
            planEvent("over a month's end", {.startTime = local(20, 9), .endTime = local(25, 9)}),
            planEvent("into the page", {.startTime = local(-70, 9), .endTime = local(-50, 9)}),
            planEvent("long span", {.startTime = local(-100, 9), .endTime = local(100, 9)}),
            planEvent("ends before it starts", {.startTime = local(2, 9), .endTime = local(1, 9)}),
        };
        QTest::newRow("countdowns") << QList{
            planEvent("deadline",
                      {.startTime = local(-5, 9), .isCountdown = true, .deadline = local(30, 18)}),
            planEvent("passed deadline",
                      {.startTime = local(-9, 9), .isCountdown = true, .deadline = local(-1, 18)}),
            planEvent("deadline without start", {.isCountdown = true, .deadline = local(3, 18)}),
            planEvent("start without deadline", {.startTime = local(4, 9), .isCountdown = true}),
        };
        // Today plus 21 is 3-31 and plus 22 is 4-1, so these straddle the end of March by a
        // minute, in both local time and UTC.
        QTest::newRow("local and UTC at a month boundary") << QList{
            planEvent("utc last minute", {.startTime = utc(21, 23, 59)}),
            planEvent("utc first minute", {.startTime = utc(22, 0, 0)}),
            planEvent("local last minute", {.startTime = local(21, 23, 59)}),
            planEvent("local midnight", {.startTime = local(22, 0)}),
            planEvent("utc habit", {.startTime = utc(22, 0, 30), .isHabit = true}),
        };
        QTest::newRow("varied") << variedPlan();
    }

    // The calendar's markers from the index are those of the pass over the whole plan, on
    // every page around today, for a today before, on and after the deadlines.
    void markersMatchTheFullPass()
    {
        QFETCH(QList<PlanEvent>, plan);
        const DayIndex index(plan);
        // Each window is 76 days long, starting 14 days before a month's 1st.
        constexpr int kWindowDays = 14 + 31 + 31;
        for (int todayOffset : {-20, 0, 25}) {
            const QDate today = kToday.date().addDays(todayOffset);
            for (const QDate& first : pageFirsts()) {
                const QDate last = first.addDays(kWindowDays - 1);
                // The index is asked only for events starting in first..last, yet its counts must
                // still equal those of the full pass.
                QCOMPARE(calendarview::markerCounts(index.eventsStartingIn(first, last), first,
                                                    kWindowDays, today),
                         calendarview::markerCounts(plan, first, kWindowDays, today));
            }
        }
    }

    void emptyPlanAndInvalidStart()
    {
        // A default-constructed index returns nothing.
        QVERIFY(DayIndex().eventsOn(kToday).isEmpty());
        const DayIndex index({planEvent("invalid start", {.startTime = QDateTime()})});
        // An invalid start is not dropped: the index still returns that event for kToday.
        QCOMPARE(ids(index.eventsOn(kToday)), QStringList{"invalid start"});
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDayIndex)
#include "tst_day_index.moc"
