/*
 * Drives ReminderKeeper with a real BoxStore in a temporary folder and a scheduler double that
 * records its calls. Each reschedule shows up as one cancelAll. Changes made before start() cause
 * none, start() causes the first, and each later change to the plan events box or the reminder
 * settings causes exactly one more.
 */
#include "app/shell/reminder_keeper.h"
#include "boxstore/box_store.h"
#include "models/plan_event.g.h"
#include "providers/plan_provider.h"
#include "providers/reminder_settings_provider.h"
#include "services/notifications/notification_scheduler_double.h"
#include "services/notifications/notification_service.h"

#include <QTemporaryDir>
#include <QTest>

class TestReminderKeeper : public QObject
{
    Q_OBJECT
private slots:
    void everyChangeReschedulesOnceAfterTheFirstFrame()
    {
        QTemporaryDir dir;
        box::BoxStore store(dir.path());
        auto adapter = std::make_shared<PlanEventAdapter>();
        store.registerAdapter(adapter);
        box::OpenError error;
        box::Box* events = store.openBox("plan_events", &error, adapter.get());
        box::Box* settings = store.openBox("app_settings", &error);
        QVERIFY(events && settings);
        PlanEventsNotifier planEvents(events);
        ReminderSettingsNotifier reminderSettings(settings);

        // A fixed clock, handed to NotificationService, keeps the reminder text and timing the
        // same on every run.
        const QDateTime now(QDate(2025, 3, 10), QTime(9, 0));
        auto scheduler = std::make_shared<NotificationSchedulerDouble>();
        NotificationService service(scheduler, [now] { return now; });
        ReminderKeeper keeper(planEvents, reminderSettings, service);
        using Op = NotificationSchedulerDouble::Op;

        planEvents.addEvent(PlanEvent({.title = "before start"}));
        // flush commits the added event to the box.
        QVERIFY(events->flush());
        QCOMPARE(scheduler->count(Op::cancelAll), 0); // nothing before the first frame

        keeper.start();
        // Rescheduling happens later through the event loop, so QTRY polls for it.
        QTRY_COMPARE(scheduler->count(Op::cancelAll), 1);

        planEvents.addEvent(PlanEvent({.title = "开会",
                                       .startTime = now.addSecs(3600),
                                       .isImportant = true,
                                       .isUrgent = true}));
        QVERIFY(events->flush());
        QTRY_COMPARE(scheduler->count(Op::cancelAll), 2);
        // An important and urgent event one hour away yields exactly one pending reminder.
        QTRY_COMPARE(scheduler->pending().size(), 1);
        QCOMPARE(scheduler->pending().first().text,
                 QString("【重要且紧急】开会 将在 30 分钟后开始"));

        // Turning off reminders for the important and urgent quadrant also reschedules, and
        // afterwards nothing is pending.
        reminderSettings.updateEnabled(QuadrantType::importantUrgent, false);
        QTRY_COMPARE(scheduler->count(Op::cancelAll), 3);
        QTRY_VERIFY(scheduler->pending().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReminderKeeper)
#include "tst_reminder_keeper.moc"
