/*
 * Tests EventEditState, the working copy behind the event form. It is built from an event, the
 * selected day S and a HabitTimes form. It picks the times the form opens with and its start and
 * end labels, answers what the date pickers open on, adjusts the other time when one is picked,
 * and builds the event to save. Rows compare the board form (PerDayHabits), which edits a habit's
 * plan for S, with the calendar form (OwnHabitTimes), which edits a habit's own times; a countdown
 * saves a plan for S in either form.
 */
#include "viewrules/event_edit_state.h"

#include <QTest>

using dayrules::HabitTimes;

// QFETCH as an expression, for values used once.
#define FETCH(Type, name) (*static_cast<Type*>(QTest::qData(#name, ::qMetaTypeId<Type>())))

namespace {

QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime);
}

using OptTime = std::optional<QDateTime>;

// S, the selected day the form opens on, at midnight.
const QDateTime kS = at(3, 10);
// The moment the pickers treat as now; it lies on another day than S, so rows can tell now apart
// from S.
const QDateTime kNow = at(3, 8, 7, 20);

// A single day plan under key, with either end optional.
HabitExceptions planOn(const QString& key, OptTime s, OptTime e)
{
    HabitExceptions h;
    h.set(key, {s, e});
    return h;
}

// A completed, important task with sortOrder 4, so saves can be checked to keep what the form does
// not edit.
PlanEvent task(OptTime start = {}, OptTime end = {})
{
    return PlanEvent({.id = "task-1",
                      .title = "写报告",
                      .startTime = start,
                      .endTime = end,
                      .isImportant = true,
                      .isCompleted = true,
                      .sortOrder = 4});
}

// A habit checked in on 3-9; the optional plans stand for earlier saves.
PlanEvent habit(OptTime start, OptTime end, std::optional<HabitExceptions> plans = {})
{
    return PlanEvent({.title = "跑步",
                      .startTime = start,
                      .endTime = end,
                      .isHabit = true,
                      .streakDates = QList<QDateTime>{at(3, 9)},
                      .habitExceptions = plans});
}

// A countdown with a location and a 12-31 18:30 deadline, and no start of its own.
PlanEvent countdown(std::optional<HabitExceptions> plans = {})
{
    return PlanEvent({.title = "交稿",
                      .location = QString("办公室"),
                      .habitExceptions = plans,
                      .isCountdown = true,
                      .deadline = at(12, 31, 18, 30)});
}

} // namespace

// Registered so the data rows can carry these types.
Q_DECLARE_METATYPE(PlanEvent)
Q_DECLARE_METATYPE(OptTime)
Q_DECLARE_METATYPE(HabitTimes)

class TestEventEditState : public QObject
{
    Q_OBJECT

private slots:
    void initialTimesAndTexts_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<HabitTimes>("form");
        QTest::addColumn<OptTime>("start");
        QTest::addColumn<OptTime>("end");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");

        const PlanEvent overnight = habit(at(3, 1, 22, 0), at(3, 2, 6, 0));
        // A task's labels carry the month and day of its own times; without times they fall back
        // to placeholders.
        QTest::newRow("task keeps its own dates")
            << task(at(3, 3, 9, 0), at(3, 5, 10, 0)) << HabitTimes::PerDayHabits
            << OptTime(at(3, 3, 9, 0)) << OptTime(at(3, 5, 10, 0)) << "开始: 03-03 09:00"
            << "结束: 03-05 10:00";
        QTest::newRow("task without times")
            << task() << HabitTimes::PerDayHabits << OptTime() << OptTime() << "开始时间"
            << "结束时间";
        // The board moves the habit's times onto S with their one-day gap: 3-1 22:00 to 3-2 06:00
        // opens as 3-10 22:00 to 3-11 06:00.
        QTest::newRow("board: overnight habit moved onto S")
            << overnight << HabitTimes::PerDayHabits << OptTime(at(3, 10, 22, 0))
            << OptTime(at(3, 11, 6, 0)) << "开始: 03-10 22:00"
            << "结束: 03-11 06:00";
        QTest::newRow("calendar: habit on its own times")
            << overnight << HabitTimes::OwnHabitTimes << OptTime(at(3, 1, 22, 0))
            << OptTime(at(3, 2, 6, 0)) << "开始: 03-01 22:00"
            << "结束: 03-02 06:00";
        // A plan for S with a start at 07:00 and no end.
        const PlanEvent planned =
            habit(at(3, 1, 22, 0), at(3, 2, 6, 0), planOn("2025-03-10", at(3, 10, 7, 0), {}));
        // The board opens the plan as it is, so the end is empty even though the habit has an end
        // of its own.
        QTest::newRow("board: habit's day plan, end none")
            << planned << HabitTimes::PerDayHabits << OptTime(at(3, 10, 7, 0)) << OptTime()
            << "开始: 03-10 07:00"
            << "结束时间";
        QTest::newRow("calendar: habit's day plan ignored")
            << planned << HabitTimes::OwnHabitTimes << OptTime(at(3, 1, 22, 0))
            << OptTime(at(3, 2, 6, 0)) << "开始: 03-01 22:00"
            << "结束: 03-02 06:00";
        // Without a plan for S, a countdown opens on the deadline's 18:30 on S for one hour, even
        // in the calendar form, and its labels take the plan prefix.
        QTest::newRow("countdown without plan: deadline's time on S, one hour")
            << countdown() << HabitTimes::OwnHabitTimes << OptTime(at(3, 10, 18, 30))
            << OptTime(at(3, 10, 19, 30)) << "今日计划开始: 03-10 18:30"
            << "今日计划结束: 03-10 19:30";
        // An empty plan for S opens with no times at all, not with the deadline's.
        QTest::newRow("countdown with an empty plan")
            << countdown(planOn("2025-03-10", {}, {})) << HabitTimes::PerDayHabits << OptTime()
            << OptTime() << "今日计划开始时间"
            << "今日计划结束时间";
    }

    void initialTimesAndTexts()
    {
        QFETCH(PlanEvent, event);
        QFETCH(HabitTimes, form);
        const EventEditState state(event, kS, form);
        QCOMPARE(state.times.start, FETCH(OptTime, start));
        QCOMPARE(state.times.end, FETCH(OptTime, end));
        QCOMPARE(state.startText(), FETCH(QString, startText));
        QCOMPARE(state.endText(), FETCH(QString, endText));
    }

    void workingValuesAndDeadlineLine()
    {
        // Title and location are copied from the event; timeOnly is true for the countdown and
        // false for the task below.
        const EventEditState c(countdown(), kS, HabitTimes::PerDayHabits);
        QCOMPARE(c.title, "交稿");
        QCOMPARE(c.location, "办公室");
        QCOMPARE(c.deadlineText(), "截止时间: 12-31 18:30");
        QVERIFY(c.timeOnly());

        const EventEditState t(task(), kS, HabitTimes::PerDayHabits);
        // A task without a location gives an empty string, and isUrgent is false because task()
        // leaves it unset.
        QCOMPARE(t.location, QString());
        QVERIFY(t.isImportant);
        QVERIFY(!t.isUrgent);
        QCOMPARE(t.deadlineText(), QString());
        QVERIFY(!t.timeOnly());
    }

    void pickInitials_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<QDateTime>("startInitial");
        QTest::addColumn<QDateTime>("endInitial");

        // With no times, the start picker opens on now and the end picker one hour later.
        QTest::newRow("task without times: now, now + 1h") << task() << kNow << kNow.addSecs(3600);
        QTest::newRow("task with only a start: start, start + 1h")
            << task(at(3, 3, 9, 0)) << at(3, 3, 9, 0) << at(3, 3, 10, 0);
        QTest::newRow("task with both")
            << task(at(3, 3, 9, 0), at(3, 4, 8, 0)) << at(3, 3, 9, 0) << at(3, 4, 8, 0);
        // A countdown with an empty plan opens both pickers on now, with no hour added.
        QTest::newRow("countdown with an empty plan: now for both")
            << countdown(planOn("2025-03-10", {}, {})) << kNow << kNow;
        // With only a planned start, the end picker opens on that start, not an hour after it.
        QTest::newRow("countdown with only a planned start: the end opens on it")
            << countdown(planOn("2025-03-10", at(3, 10, 8, 0), {})) << at(3, 10, 8, 0)
            << at(3, 10, 8, 0);
    }

    void pickInitials()
    {
        QFETCH(PlanEvent, event);
        const EventEditState state(event, kS, HabitTimes::PerDayHabits);
        QCOMPARE(state.startPickInitial(kNow), FETCH(QDateTime, startInitial));
        QCOMPARE(state.endPickInitial(kNow), FETCH(QDateTime, endInitial));
    }

    void picks_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<bool>("pickStart");
        QTest::addColumn<QDateTime>("picked");
        QTest::addColumn<OptTime>("start");
        QTest::addColumn<OptTime>("end");

        const PlanEvent nineToTen = task(at(3, 3, 9, 0), at(3, 3, 10, 0));
        // Picking a start after the 10:00 end moves the end to one hour after the new start, 3-4
        // 12:00.
        QTest::newRow("start after the end moves the end")
            << nineToTen << true << at(3, 4, 11, 0) << OptTime(at(3, 4, 11, 0))
            << OptTime(at(3, 4, 12, 0));
        QTest::newRow("start before the end keeps it")
            << nineToTen << true << at(3, 3, 8, 0) << OptTime(at(3, 3, 8, 0))
            << OptTime(at(3, 3, 10, 0));
        // The end moves only when the start passes it, so a start equal to the end leaves a
        // zero-length event.
        QTest::newRow("start equal to the end keeps it")
            << nineToTen << true << at(3, 3, 10, 0) << OptTime(at(3, 3, 10, 0))
            << OptTime(at(3, 3, 10, 0));
        QTest::newRow("start on a task without an end sets one")
            << task() << true << at(3, 6, 14, 0) << OptTime(at(3, 6, 14, 0))
            << OptTime(at(3, 6, 15, 0));
        // Picking an end before the start changes only the end, so an end may precede its start.
        QTest::newRow("end before the start leaves the start")
            << nineToTen << false << at(3, 2, 8, 0) << OptTime(at(3, 3, 9, 0))
            << OptTime(at(3, 2, 8, 0));
        // An end pick never creates a start.
        QTest::newRow("end on a task without a start sets no start")
            << task() << false << at(3, 6, 14, 0) << OptTime() << OptTime(at(3, 6, 14, 0));
        // A countdown pick keeps the picked time but takes S's date: 3-8 20:00 becomes 3-10 20:00,
        // which passes the 19:30 end and pushes it to 21:00.
        QTest::newRow("countdown start lands on S and pushes the end")
            << countdown() << true << at(3, 8, 20, 0) << OptTime(at(3, 10, 20, 0))
            << OptTime(at(3, 10, 21, 0));
        // The end moves to 3-10 17:00, before the 18:30 start, which stays.
        QTest::newRow("countdown end lands on S, start stays")
            << countdown() << false << at(3, 8, 17, 0) << OptTime(at(3, 10, 18, 30))
            << OptTime(at(3, 10, 17, 0));
        // 14:00:42 is stored as 14:00, and the end follows at 15:00.
        QTest::newRow("seconds of a pick are dropped")
            << task() << true << at(3, 6, 14, 0).addSecs(42) << OptTime(at(3, 6, 14, 0))
            << OptTime(at(3, 6, 15, 0));
    }

    void picks()
    {
        QFETCH(PlanEvent, event);
        QFETCH(QDateTime, picked);
        EventEditState state(event, kS, HabitTimes::PerDayHabits);
        if (FETCH(bool, pickStart))
            state.pickStart(picked);
        else
            state.pickEnd(picked);
        QCOMPARE(state.times.start, FETCH(OptTime, start));
        QCOMPARE(state.times.end, FETCH(OptTime, end));
    }

    void emptyTitleSavesNothingButABlankDoes()
    {
        EventEditState state(task(), kS, HabitTimes::PerDayHabits);
        // An empty title gives no event, while a title of one space is saved as typed, untrimmed.
        state.title = "";
        QVERIFY(!state.saved());
        state.title = " ";
        QCOMPARE(state.saved()->title(), " ");
    }

    void taskSaveWritesItsOwnTimesAndKeepsTheRest()
    {
        EventEditState state(task(at(3, 3, 9, 0), at(3, 3, 10, 0)), kS, HabitTimes::PerDayHabits);
        // The title is saved with its spaces.
        state.title = "  新标题 ";
        state.isImportant = false;
        state.isUrgent = true;
        state.pickStart(at(3, 5, 11, 0));
        const PlanEvent saved = *state.saved();
        QCOMPARE(saved.id(), "task-1");
        QCOMPARE(saved.title(), "  新标题 ");
        // A location the task lacked is saved as an empty string rather than left absent.
        QCOMPARE(saved.location(), std::optional<QString>(""));
        // The start pick passed the old 10:00 end, so the end followed to 12:00.
        QCOMPARE(saved.startTime(), OptTime(at(3, 5, 11, 0)));
        QCOMPARE(saved.endTime(), OptTime(at(3, 5, 12, 0)));
        QVERIFY(!saved.isImportant());
        QVERIFY(saved.isUrgent());
        // isCompleted, sortOrder and id come from the opened event, which the form does not edit.
        QVERIFY(saved.isCompleted());
        QCOMPARE(saved.sortOrder(), 4);
        // A task save writes no day plans.
        QVERIFY(!saved.habitExceptions());
    }

    void taskWithoutStartKeepsNone()
    {
        const EventEditState state(task(), kS, HabitTimes::PerDayHabits);
        // Saving an untouched task writes no times, so pick initials such as now are stored only
        // once picked.
        const PlanEvent saved = *state.saved();
        QVERIFY(!saved.startTime());
        QVERIFY(!saved.endTime());
    }

    void boardHabitSaveWritesTheDaysPlan()
    {
        const HabitExceptions earlier = planOn("2025-03-01", at(3, 1, 5, 0), at(3, 1, 6, 0));
        const PlanEvent event = habit(at(3, 1, 22, 0), at(3, 2, 6, 0), earlier);
        // Board form: the habit's own times and check-ins stay as they were, and the save returns
        // a new event whose plans gain an entry for S.
        const PlanEvent saved = *EventEditState(event, kS, HabitTimes::PerDayHabits).saved();

        HabitExceptions expected = earlier;
        // S's plan holds the times the form opened with, 22:00 on S to 06:00 the next day, and the
        // earlier plan is kept beside it.
        expected.set("2025-03-10", {at(3, 10, 22, 0), at(3, 11, 6, 0)});
        QCOMPARE(saved.habitExceptions(), expected);
        QCOMPARE(saved.startTime(), event.startTime());
        QCOMPARE(saved.endTime(), event.endTime());
        QCOMPARE(saved.streakDates(), event.streakDates());
        QVERIFY(saved.isHabit());
        // The stored event itself is untouched.
        QCOMPARE(event.habitExceptions(), earlier);
    }

    void boardHabitWithoutTimesWritesAnEmptyPlan()
    {
        const PlanEvent saved =
            *EventEditState(habit({}, {}), kS, HabitTimes::PerDayHabits).saved();
        // Even without times the board writes a plan for S, with both ends empty.
        QCOMPARE(saved.habitExceptions(), planOn("2025-03-10", {}, {}));
    }

    void calendarHabitSaveReplacesItsOwnTimes()
    {
        EventEditState state(habit(at(3, 1, 22, 0), at(3, 2, 6, 0)), kS, HabitTimes::OwnHabitTimes);
        // Picking 3-4 07:00 passes the 3-2 06:00 end, so the end follows to 3-4 08:00, and in the
        // calendar form both go into the habit's own times.
        state.pickStart(at(3, 4, 7, 0));
        const PlanEvent saved = *state.saved();
        QCOMPARE(saved.startTime(), OptTime(at(3, 4, 7, 0)));
        QCOMPARE(saved.endTime(), OptTime(at(3, 4, 8, 0)));
        QVERIFY(!saved.habitExceptions());
    }

    void countdownSavesExactlyTheOpenedPlanInEitherForm_data()
    {
        QTest::addColumn<HabitTimes>("form");
        QTest::newRow("board") << HabitTimes::PerDayHabits;
        QTest::newRow("calendar") << HabitTimes::OwnHabitTimes;
    }

    void countdownSavesExactlyTheOpenedPlanInEitherForm()
    {
        // Saving without edits writes the opened plan, 18:30 to 19:30 on S, under S's key in
        // either form.
        const PlanEvent saved = *EventEditState(countdown(), kS, FETCH(HabitTimes, form)).saved();
        QCOMPARE(saved.habitExceptions(),
                 planOn("2025-03-10", at(3, 10, 18, 30), at(3, 10, 19, 30)));
        // The countdown keeps no start of its own, and its deadline and location are unchanged.
        QVERIFY(!saved.startTime());
        QCOMPARE(saved.deadline(), OptTime(at(12, 31, 18, 30)));
        QCOMPARE(saved.location(), std::optional<QString>("办公室"));
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEventEditState)
#include "tst_event_edit_state.moc"
