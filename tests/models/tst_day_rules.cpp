/*
 * Tests the per-day rules for plan events: which days an event shows on, the times it has on a
 * given day, and whether it counts as done. Every date is built with at() in 2025 local time, and
 * countdowns are judged against a fixed today, March 10. Data-driven slots list the cases as rows,
 * so each rule's edge, such as a span's last day or a passed deadline, is checked on both sides.
 */
#include "models/day_rules.h"
#include "support/local_zone.h"

#include <QTest>

using namespace dayrules;

namespace {

QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime);
}

// fallsOn takes this as today, and countdowns show from it through their deadline day.
const QDateTime kToday = at(3, 10);

PlanEvent task(std::optional<QDateTime> start, std::optional<QDateTime> end = std::nullopt)
{
    return PlanEvent({.title = "t", .startTime = start, .endTime = end});
}

PlanEvent habit(std::optional<QDateTime> start, std::optional<QDateTime> end = std::nullopt,
                std::optional<QList<QDateTime>> streak = std::nullopt, bool completed = false)
{
    return PlanEvent({.title = "h",
                      .startTime = start,
                      .endTime = end,
                      .isCompleted = completed,
                      .isHabit = true,
                      .streakDates = streak});
}

PlanEvent countdown(std::optional<QDateTime> deadline, std::optional<HabitExceptions> plans = {})
{
    return PlanEvent(
        {.title = "c", .habitExceptions = plans, .isCountdown = true, .deadline = deadline});
}

HabitExceptions planOn(const QString& key, std::optional<QDateTime> s, std::optional<QDateTime> e)
{
    HabitExceptions h;
    h.set(key, {s, e});
    return h;
}

} // namespace

// Lets QTest data columns hold these types.
Q_DECLARE_METATYPE(PlanEvent)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TestDayRules : public QObject
{
    Q_OBJECT
private slots:
    void dayAndKey()
    {
        // day() drops the time, and dayKey pads the year to four digits, so year 987 gives 0987.
        QCOMPARE(day(at(3, 7, 15, 30)), at(3, 7));
        QCOMPARE(dayKey(at(3, 7, 23, 59)), QString("2025-03-07"));
        QCOMPARE(dayKey(QDateTime(QDate(987, 1, 2), QTime(0, 0))), QString("0987-01-02"));
        QVERIFY(sameDay(at(3, 7, 1), at(3, 7, 23)));
        QVERIFY(!sameDay(at(3, 7), at(3, 8)));
    }

    void fallsOnDay_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<QDateTime>("s");
        QTest::addColumn<bool>("falls");
        // Runs from 22:00 on March 3 to 01:00 on March 5, so it falls on three whole calendar days
        // though it lasts little more than a day.
        const PlanEvent span = task(at(3, 3, 22), at(3, 5, 1));
        QTest::newRow("span first day") << span << at(3, 3) << true;
        QTest::newRow("span middle") << span << at(3, 4) << true;
        QTest::newRow("span last day") << span << at(3, 5) << true;
        QTest::newRow("span after") << span << at(3, 6) << false;
        QTest::newRow("span before") << span << at(3, 2) << false;
        QTest::newRow("start only, that day") << task(at(3, 3, 9)) << at(3, 3) << true;
        QTest::newRow("start only, next day") << task(at(3, 3, 9)) << at(3, 4) << false;
        // With no start the end is ignored, so a task ending March 1 still falls on September 9.
        QTest::newRow("no start: every day") << task(std::nullopt, at(3, 1)) << at(9, 9) << true;
        QTest::newRow("habit from its start") << habit(at(3, 1, 7)) << at(3, 1) << true;
        QTest::newRow("habit later") << habit(at(3, 1, 7)) << at(12, 1) << true;
        QTest::newRow("habit before start") << habit(at(3, 1, 7)) << at(2, 28) << false;
        QTest::newRow("habit without start") << habit(std::nullopt) << at(1, 1) << true;
        QTest::newRow("countdown today") << countdown(at(12, 31, 18)) << kToday << true;
        QTest::newRow("countdown deadline day") << countdown(at(12, 31, 18)) << at(12, 31) << true;
        QTest::newRow("countdown after deadline")
            << countdown(at(12, 31, 18)) << QDateTime(QDate(2026, 1, 1), QTime(0, 0)) << false;
        // March 9 is before today, so the countdown is not shown there even though its deadline is
        // still ahead.
        QTest::newRow("countdown before today") << countdown(at(12, 31, 18)) << at(3, 9) << false;
        QTest::newRow("countdown past deadline") << countdown(at(3, 1)) << kToday << false;
        // Without a deadline the countdown falls on every day, as a task without a start does.
        QTest::newRow("countdown without deadline is a task")
            << countdown(std::nullopt) << at(1, 1) << true;
    }
    void fallsOnDay()
    {
        QFETCH(PlanEvent, event);
        QFETCH(QDateTime, s);
        QFETCH(bool, falls);
        QCOMPARE(fallsOn(event, s, kToday), falls);
    }

    void timesOnDay_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<QDateTime>("s");
        QTest::addColumn<bool>("calendarForm");
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<std::optional<QDateTime>>("end");
        const std::optional<QDateTime> none;
        const PlanEvent span = task(at(3, 3, 22), at(3, 5, 1));
        QTest::newRow("task keeps its own times")
            << span << at(3, 4) << false << std::optional(at(3, 3, 22))
            << std::optional(at(3, 5, 1));
        // The end's time of day is before the start's, so on a given day the end moves to the next
        // morning: 22:00 March 7 to 06:00 March 8.
        const PlanEvent overnight = habit(at(3, 1, 22), at(3, 1, 6));
        QTest::newRow("overnight habit")
            << overnight << at(3, 7) << false << std::optional(at(3, 7, 22))
            << std::optional(at(3, 8, 6));
        // OwnHabitTimes returns the habit's stored times unchanged, not moved to the asked day.
        QTest::newRow("calendar form: habit's own times")
            << overnight << at(3, 7) << true << std::optional(at(3, 1, 22))
            << std::optional(at(3, 1, 6));
        // A countdown without a day plan takes its deadline's time on the asked day and ends an
        // hour later, so 18:30 gives 18:30 to 19:30.
        QTest::newRow("countdown without plan")
            << countdown(at(12, 31, 18, 30)) << at(3, 12) << false
            << std::optional(at(3, 12, 18, 30)) << std::optional(at(3, 12, 19, 30));
        // A day plan under the day's key wins even in calendar form, and its null end stays null.
        QTest::newRow("countdown with plan, calendar form too")
            << countdown(at(12, 31, 18), planOn("2025-03-12", at(3, 12, 8), none)) << at(3, 12)
            << true << std::optional(at(3, 12, 8)) << none;
        PlanEvent planned =
            PlanEvent({.title = "h",
                       .startTime = at(3, 1, 7),
                       .endTime = at(3, 1, 8),
                       .isHabit = true,
                       .habitExceptions = planOn("2025-03-12", at(3, 12, 9), none)});
        // The plan's null end is kept rather than filled with the habit's own 08:00 end.
        QTest::newRow("habit's day plan end null wins")
            << planned << at(3, 12) << false << std::optional(at(3, 12, 9)) << none;
        QTest::newRow("habit on a day without plan")
            << planned << at(3, 13) << false << std::optional(at(3, 13, 7))
            << std::optional(at(3, 13, 8));
        QTest::newRow("habit without times")
            << habit(std::nullopt) << at(3, 13) << false << none << none;
    }
    void timesOnDay()
    {
        QFETCH(PlanEvent, event);
        QFETCH(QDateTime, s);
        QFETCH(bool, calendarForm);
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(std::optional<QDateTime>, end);
        const DayTimes t =
            timesOn(event, s, calendarForm ? HabitTimes::OwnHabitTimes : HabitTimes::PerDayHabits);
        QCOMPARE(t.start, start);
        QCOMPARE(t.end, end);
    }

    // A habit at 02:30 is shown at 03:30 on the night clocks go forward, not without a time.
    void habitTimeSkippedByDaylightSaving()
    {
        // The expected times assume Europe/Berlin, where clocks jump from 02:00 to 03:00 on March
        // 30, 2025, so 02:30 does not exist that day.
        const LocalZone berlin("Europe/Berlin");
        const DayTimes t =
            timesOn(habit(at(3, 1, 2, 30), at(3, 1, 4)), at(3, 30), HabitTimes::PerDayHabits);
        QCOMPARE(t.start, std::optional(at(3, 30, 3, 30)));
        QCOMPARE(t.end, std::optional(at(3, 30, 4)));
    }

    void doneOnDay()
    {
        const PlanEvent checked = habit(at(3, 1), std::nullopt, QList<QDateTime>{at(3, 5)}, true);
        QVERIFY(doneOn(checked, at(3, 5)));
        QVERIFY(!doneOn(checked, at(3, 6))); // isCompleted does not count with streakDates
        // A habit without check-ins counts as done on any day once isCompleted is set.
        QVERIFY(doneOn(habit(at(3, 1), std::nullopt, std::nullopt, true), at(7, 7)));
        // A task with a start but not completed is not done, even on its own day.
        QVERIFY(!doneOn(task(at(3, 1)), at(3, 1)));
        QVERIFY(doneOn(PlanEvent({.title = "t", .isCompleted = true}), at(9, 1)));
    }
};

QTEST_GUILESS_MAIN(TestDayRules)
#include "tst_day_rules.moc"
