/*
 * Tests AddEventState, the state behind adding an event. Picking a start or an end fills in or
 * moves the other time so there is an hour between them, and the state gives row texts and initial
 * picker times from what was picked. newEvent turns it all into a PlanEvent on the selected day.
 */
#include "models/quadrant_type.h"
#include "viewrules/add_event_state.h"

#include <QTest>

namespace {

// A local time on the given month and day of one fixed year; at(3, 12, 15, 0) is 15:00 on 12
// March.
QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime);
}

using OptTime = std::optional<QDateTime>;

// A fixed "now" given to the pick initials, so their results do not depend on the real clock.
const QDateTime kNow = at(3, 8, 7, 20);

// One picker result: start tells whether it came from the start picker or the end picker.
struct Pick
{
    bool start;
    QDateTime at;
};

} // namespace

// Needed so that optional times and pick lists can be QTest data columns.
Q_DECLARE_METATYPE(OptTime)
Q_DECLARE_METATYPE(QList<Pick>)

class TestAddEventState : public QObject
{
    Q_OBJECT

private slots:
    void picks_data()
    {
        QTest::addColumn<QList<Pick>>("picks");
        QTest::addColumn<OptTime>("start");
        QTest::addColumn<OptTime>("end");

        QTest::newRow("nothing picked") << QList<Pick>{} << OptTime() << OptTime();
        // Picking only an end puts the start one hour before it.
        QTest::newRow("only an end of 15:00: start 14:00")
            << QList<Pick>{{false, at(3, 12, 15, 0)}} << OptTime(at(3, 12, 14, 0))
            << OptTime(at(3, 12, 15, 0));
        QTest::newRow("only a start: end one hour later")
            << QList<Pick>{{true, at(3, 12, 9, 0)}} << OptTime(at(3, 12, 9, 0))
            << OptTime(at(3, 12, 10, 0));
        // A start later than the end keeps the one-hour span by moving the end: start 10:00
        // against end 09:00 gives end 11:00.
        QTest::newRow("start 10:00 after end 09:00 moves the end to 11:00")
            << QList<Pick>{{true, at(3, 12, 8, 0)},
                           {false, at(3, 12, 9, 0)},
                           {true, at(3, 12, 10, 0)}}
            << OptTime(at(3, 12, 10, 0)) << OptTime(at(3, 12, 11, 0));
        QTest::newRow("start 10:00 before end 12:00 keeps it")
            << QList<Pick>{{false, at(3, 12, 12, 0)}, {true, at(3, 12, 10, 0)}}
            << OptTime(at(3, 12, 10, 0)) << OptTime(at(3, 12, 12, 0));
        // An end earlier than the start moves the start to an hour before the end.
        QTest::newRow("end 08:00 before start 09:00 moves the start to 07:00")
            << QList<Pick>{{true, at(3, 12, 9, 0)}, {false, at(3, 12, 8, 0)}}
            << OptTime(at(3, 12, 7, 0)) << OptTime(at(3, 12, 8, 0));
        // Equal start and end are no clash, so both stay as picked, in either order.
        QTest::newRow("end equal to the start stays, start stays")
            << QList<Pick>{{true, at(3, 12, 9, 0)}, {false, at(3, 12, 9, 0)}}
            << OptTime(at(3, 12, 9, 0)) << OptTime(at(3, 12, 9, 0));
        QTest::newRow("start equal to the end keeps the end")
            << QList<Pick>{{false, at(3, 12, 9, 0)}, {true, at(3, 12, 9, 0)}}
            << OptTime(at(3, 12, 9, 0)) << OptTime(at(3, 12, 9, 0));
        // One hour back from 00:30 on day 13 lands at 23:30 on day 12.
        QTest::newRow("picks across midnight")
            << QList<Pick>{{false, at(3, 13, 0, 30)}} << OptTime(at(3, 12, 23, 30))
            << OptTime(at(3, 13, 0, 30));
    }

    void picks()
    {
        QFETCH(QList<Pick>, picks);
        QFETCH(OptTime, start);
        QFETCH(OptTime, end);
        AddEventState state;
        for (const Pick& pick : picks) {
            if (pick.start)
                state.pickStart(pick.at);
            else
                state.pickEnd(pick.at);
        }
        QCOMPARE(state.times.start, start);
        QCOMPARE(state.times.end, end);
    }

    void rowTexts()
    {
        AddEventState state;
        // With nothing picked, both rows show their placeholder text.
        QCOMPARE(state.startText(), "开始时间 (可选)");
        QCOMPARE(state.endText(), "结束时间 (可选)");
        // Picking only an end at 15:05 fills the start at 14:05, and both rows then show month-day
        // and time.
        state.pickEnd(at(3, 12, 15, 5));
        QCOMPARE(state.startText(), "开始: 03-12 14:05");
        QCOMPARE(state.endText(), "结束: 03-12 15:05");
    }

    void pickInitials()
    {
        AddEventState state;
        // With nothing picked, the start picker opens at now and the end picker an hour later;
        // once a start exists, both follow it.
        QCOMPARE(state.startPickInitial(kNow), kNow);
        QCOMPARE(state.endPickInitial(kNow), kNow.addSecs(3600));
        state.pickStart(at(3, 12, 9, 0));
        QCOMPARE(state.startPickInitial(kNow), at(3, 12, 9, 0));
        QCOMPARE(state.endPickInitial(kNow), at(3, 12, 10, 0));
    }

    void emptyTitleAddsNothingButABlankDoes()
    {
        AddEventState state;
        // An empty title makes no event, but a single space counts as a title and is kept as it
        // is.
        QVERIFY(!state.newEvent(at(3, 10)));
        state.title = " ";
        QCOMPARE(state.newEvent(at(3, 10))->title(), " ");
    }

    void withoutTimesTheTaskLiesOnTheSelectedDayFromMidnight()
    {
        AddEventState state;
        state.title = "买菜";
        // With no times picked, the event starts at midnight on the selected day and ends an hour
        // later. It carries no flags, sits in the not-important-not-urgent quadrant and has sort
        // order 0.
        const PlanEvent event = *state.newEvent(at(3, 10));
        QCOMPARE(event.startTime(), OptTime(at(3, 10, 0, 0)));
        QCOMPARE(event.endTime(), OptTime(at(3, 10, 1, 0)));
        QCOMPARE(quadrant::of(event), QuadrantType::notImportantNotUrgent);
        QCOMPARE(event.sortOrder(), 0);
        QVERIFY(!event.isHabit());
        QVERIFY(!event.isCountdown());
        QVERIFY(!event.isCompleted());
        QVERIFY(!event.location());
        QCOMPARE(event.id().size(), 36);
    }

    void pickedTimesAndFlagsGoIntoTheTask()
    {
        AddEventState state;
        state.title = "开会";
        state.isUrgent = true;
        state.pickStart(at(3, 14, 15, 0));
        const PlanEvent event = *state.newEvent(at(3, 10));
        QCOMPARE(event.startTime(), OptTime(at(3, 14, 15, 0)));
        QCOMPARE(event.endTime(), OptTime(at(3, 14, 16, 0)));
        // Urgent without important puts the event in the urgent-not-important quadrant, and the
        // picked start set an end an hour later.
        QCOMPARE(quadrant::of(event), QuadrantType::urgentNotImportant);
        // Every add is a new event.
        QVERIFY(event.id() != state.newEvent(at(3, 10))->id());
    }
};

QTEST_GUILESS_MAIN(TestAddEventState)
#include "tst_add_event_state.moc"
