/*
 * Checks StoreSyncLocal, which a sync thread uses to read the plan-event store and write changes
 * into it. A store seeded with two events, and a ReminderKeeper over a notification-scheduler
 * double, set the scene. A std::thread then calls events(), apply() and events() again while the
 * test thread's event loop serves it. The checks cover a single publish, the applied callback, the
 * order of the resulting list, the lack of an undo step, and reminders rescheduled from the new
 * state.
 */
#include "app/shell/reminder_keeper.h"
#include "app/sync/store_sync_local.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "services/notifications/notification_scheduler_double.h"
#include "services/notifications/notification_service.h"
#include "support/plan_event_fields.h"
#include "support/scratch_app.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

class TestStoreSyncLocal : public QObject
{
    Q_OBJECT
private slots:
    // A sync on its own thread reads the store's list and writes through the store: one publish,
    // which reschedules the reminders, and no step to undo.
    void aSyncWritesThroughTheStoreAndTheRemindersFollow()
    {
        const QDateTime now(QDate(2025, 3, 10), QTime(9, 0));
        // A fixed clock, shared with the notification service, so reminder times and texts come
        // out the same on every run.
        ScratchApp app([now] { return now; });
        QVERIFY2(app.isOpen(), qPrintable(app.error()));
        PlanEventsNotifier& store = app.scope().planEvents();
        const PlanEvent gone({.id = QStringLiteral("gone"), .title = QStringLiteral("旧事")});
        const PlanEvent kept({.id = QStringLiteral("kept"), .title = QStringLiteral("留下")});
        store.applyChanges({gone, kept}, {});
        // Flushed, so the seeded events are on disk before the keeper and the sync start.
        QVERIFY(app.boxes().planEvents->flush());

        auto scheduler = std::make_shared<NotificationSchedulerDouble>();
        NotificationService service(scheduler, [now] { return now; });
        ReminderKeeper keeper(store, app.scope().reminderSettings(), service);
        keeper.start();
        using Op = NotificationSchedulerDouble::Op;
        // Starting the keeper cancels all reminders once; neither seeded event has a start time,
        // so nothing is scheduled.
        QTRY_COMPARE(scheduler->count(Op::cancelAll), 1);
        QTRY_VERIFY(scheduler->pending().isEmpty());

        int applied = 0;
        // The callback counts how often a sync's change is applied; one apply must trigger it
        // once.
        StoreSyncLocal local(store, [&applied] { ++applied; });
        QSignalSpy published(&store, &PlanEventsNotifier::stateChanged);
        const PlanEvent received({.id = QStringLiteral("from-server"),
                                  .title = QStringLiteral("开会"),
                                  .startTime = now.addSecs(3600),
                                  .isImportant = true,
                                  .isUrgent = true});
        QList<PlanEvent> before;
        QList<PlanEvent> after;
        QString error = QStringLiteral("not run");
        // done is atomic because the worker writes it while the test thread polls it.
        std::atomic_bool done = false;
        std::thread worker([&] {
            before = local.events();
            // Sends the received event in and the id of "gone" out; an empty returned text means
            // success.
            error = local.apply({received}, {gone.id()});
            after = local.events();
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000); // the test's thread serves the worker meanwhile
        // Joined before before, after and error are read, since the worker wrote them.
        worker.join();

        QCOMPARE(error, QString());
        QCOMPARE(before.size(), 2);
        QCOMPARE(published.count(), 1);
        QCOMPARE(applied, 1);
        QStringList ids;
        for (const PlanEvent& e : after)
            ids << e.id();
        // "gone" is removed, "kept" stays, and the received event comes before it in events().
        QCOMPARE(ids, (QStringList{"from-server", "kept"}));
        QCOMPARE(planEventFields(*store.stored("from-server")), planEventFields(received));
        QVERIFY(!app.scope().planHistory().canUndo());

        // The publish brings a second cancel-all and a new schedule that holds one reminder, for
        // the received event, which starts an hour after now.
        QTRY_COMPARE(scheduler->count(Op::cancelAll), 2);
        QTRY_COMPARE(scheduler->pending().size(), 1);
        QCOMPARE(scheduler->pending().first().text,
                 QString("【重要且紧急】开会 将在 30 分钟后开始"));
    }
};

QTEST_GUILESS_MAIN(TestStoreSyncLocal)
#include "tst_store_sync_local.moc"
