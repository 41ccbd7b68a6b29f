/*
 * Checks TimelineModel's dayEmpty flag against a scratch app whose clock is fixed at 10 March
 * 2025, 09:00. Events are written through the app's plan store, the model is completed, and then
 * the flag is read or its change signal is counted. The store helper waits for one published state
 * change per written event, so the model has seen every write before the assertions run. The flag
 * must follow every event of the selected day, not just the rows in the visible hour window, and
 * it must be announced once for each real change of emptiness.
 */
#include "app/timeline/timeline_model.h"
#include "providers/plan_provider.h"
#include "providers/selected_date_provider.h"
#include "support/scratch_app.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QDateTime kNow(QDate(2025, 3, 10), QTime(9, 0));

// Builds a whole-hour time on a day of March 2025. For example, at(10, 21) is 21:00 on the clock's
// day and at(11, 1) is 01:00 on the next day.
QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0));
}

void store(ScratchApp& app, const QList<PlanEvent>& events)
{
    // The spy is made before any write, so no publication is missed. The count must reach one per
    // event, so an empty list passes at once.
    QSignalSpy published(&app.scope().planEvents(), &PlanEventsNotifier::stateChanged);
    for (const PlanEvent& event : events)
        app.scope().planEvents().addEvent(event);
    QTRY_COMPARE(published.count(), events.size());
}

} // namespace

Q_DECLARE_METATYPE(PlanEvent)

class TestTimelineModel : public QObject
{
    Q_OBJECT

private slots:
    // Whether the day is empty counts every event of the day, not the rows of the hours in
    // sight: the view's hint must not show over a day whose events lie out of sight.
    void dayEmptyCountsTheWholeDay_data()
    {
        QTest::addColumn<QList<PlanEvent>>("events");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << QList<PlanEvent>{} << true;
        QTest::newRow("only on another day")
            << QList<PlanEvent>{PlanEvent({.title = "明天", .startTime = at(11, 1)})} << true;
        QTest::newRow("in the evening, out of sight")
            << QList<PlanEvent>{PlanEvent({.title = "晚饭", .startTime = at(10, 21)})} << false;
        // The habit began on 1 March at 22:00 and still counts on the 10th, so habits are expected
        // to reach later days.
        QTest::newRow("a habit begun before") << QList<PlanEvent>{PlanEvent({.title = "跑步",
                                                                             .startTime = at(1, 22),
                                                                             .endTime = at(1, 23),
                                                                             .isHabit = true})}
                                              << false;
    }

    void dayEmptyCountsTheWholeDay()
    {
        QFETCH(QList<PlanEvent>, events);
        QFETCH(bool, empty);
        ScratchApp app([] { return kNow; });
        QVERIFY2(app.isOpen(), qPrintable(app.error()));
        store(app, events);
        TimelineModel model;
        // The hour window 0 to 3 holds none of these events, which rowCount 0 confirms. dayEmpty
        // therefore has to come from the whole day.
        model.setFirstHour(0);
        model.setLastHour(3);
        model.componentComplete();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.dayEmpty(), empty);
    }

    // The view binds to it: a change of the plan or of the day announces it, once per change.
    void dayEmptyIsAnnounced()
    {
        ScratchApp app([] { return kNow; });
        QVERIFY2(app.isOpen(), qPrintable(app.error()));
        TimelineModel model;
        model.componentComplete();
        QVERIFY(model.dayEmpty());
        QSignalSpy announced(&model, &TimelineModel::dayEmptyChanged);

        const PlanEvent meeting({.title = "开会", .startTime = at(10, 9)});
        store(app, {meeting});
        QTRY_VERIFY(!model.dayEmpty());
        QCOMPARE(announced.count(), 1);
        // A second event on a day that already has one leaves the flag unchanged, so no new
        // announcement is expected.
        store(app, {PlanEvent({.title = "电话", .startTime = at(10, 13)})});
        QCOMPARE(announced.count(), 1);

        // The 11th has no events, so the flag flips back and a second announcement comes.
        // Returning to the 10th brings a third.
        app.scope().selectedDate().setValue(at(11, 0));
        QTRY_VERIFY(model.dayEmpty());
        QCOMPARE(announced.count(), 2);
        app.scope().selectedDate().setValue(at(10, 0));
        QTRY_VERIFY(!model.dayEmpty());
        QCOMPARE(announced.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTimelineModel)
#include "tst_timeline_model.moc"
