/*
 * Tests NotificationService's reminder planning and its sequence of scheduler calls, and
 * LinuxNotificationScheduler's firing. planReminders is static: given events, rules and the fixed
 * kNow, it returns PlannedReminder entries, which rows check for fire time, text and id.
 * rescheduleAll is driven through Fixture, whose NotificationSchedulerDouble records each call,
 * can fail a chosen call by index and can hold its answers, which makes ordering, failure and
 * overlapping runs visible. The desktop scheduler gets an injected clock and poll interval, so
 * moving the clock forward makes due reminders fire without waiting.
 */
#include "services/notifications/linux_notification_scheduler.h"
#include "services/notifications/notification_scheduler_double.h"
#include "services/notifications/notification_service.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <limits>

using Op = NotificationSchedulerDouble::Op;

namespace {

// 2026-12-16 09:00 in Shanghai (the tests run with TZ=Asia/Shanghai).
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 0), Qt::LocalTime);

// Holds one event's inputs; the defaults describe an important-and-urgent event one hour ahead,
// and rows change only the fields they need.
struct EventSpec
{
    QString title = QStringLiteral("开会");
    std::optional<qint64> startInMinutes = 60;
    bool important = true;
    bool urgent = true;
    bool completed = false;
    bool habit = false;
    bool countdown = false;
};

// The default id is drawn fresh on each call, so events in one list get distinct ids and distinct
// reminders; a test passes an id only to pin notificationId.
PlanEvent planEvent(const EventSpec& spec, const QString& id = PlanEvent::newId())
{
    PlanEvent::Init init;
    init.id = id;
    init.title = spec.title;
    if (spec.startInMinutes)
        init.startTime = kNow.addSecs(*spec.startInMinutes * 60);
    init.isImportant = spec.important;
    init.isUrgent = spec.urgent;
    init.isCompleted = spec.completed;
    init.isHabit = spec.habit;
    init.isCountdown = spec.countdown;
    return PlanEvent(init);
}

// Only one quadrant's rule is replaced and the others keep their defaults, so events in other
// quadrants still get default reminders.
ReminderSettingsState withRule(QuadrantType q, ReminderRule rule)
{
    ReminderRules rules = ReminderSettingsState::defaults().rules;
    rules.set(q, rule);
    return {rules};
}

struct Fixture
{
    std::shared_ptr<NotificationSchedulerDouble> scheduler =
        std::make_shared<NotificationSchedulerDouble>();
    NotificationService service{scheduler, [] { return kNow; }};
    QStringList results; // the outcome of every finished request, "" for success

    void reschedule(const QList<PlanEvent>& events,
                    const ReminderSettingsState& settings = ReminderSettingsState::defaults())
    {
        // Each finished request appends its error, so a count of results shows that no request was
        // dropped or answered twice.
        service.rescheduleAll(events, settings, [this](const QString& e) { results.append(e); });
    }
};

} // namespace

using DayPlanStarts = QMap<int, QTime>; // day from today → that day's planned start

Q_DECLARE_METATYPE(EventSpec)
Q_DECLARE_METATYPE(ReminderRule)

class TestNotificationService : public QObject
{
    Q_OBJECT
private slots:
    // D-Bus calls go to a socket that does not exist, so nothing reaches a real desktop.
    void initTestCase()
    {
        // No real desktop is reachable from these tests.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvelle-test-bus");
    }

    void whichEventsGetAReminder_data()
    {
        QTest::addColumn<EventSpec>("spec");
        QTest::addColumn<ReminderRule>("rule");
        QTest::addColumn<qint64>("fireInMinutes"); // -1: no reminder

        // A start 20 minutes away minus a 30-minute lead puts the fire time 10 minutes in the
        // past, so nothing is planned; with a 15-minute lead it fires in 5 minutes.
        QTest::newRow("starts in 20, rule 30")
            << EventSpec{.startInMinutes = 20} << ReminderRule{true, 30} << qint64(-1);
        QTest::newRow("starts in 20, rule 15")
            << EventSpec{.startInMinutes = 20} << ReminderRule{true, 15} << qint64(5);
        // A fire time equal to now is dropped too, so only fire times strictly after now count.
        QTest::newRow("fire exactly now")
            << EventSpec{.startInMinutes = 30} << ReminderRule{true, 30} << qint64(-1);
        QTest::newRow("completed") << EventSpec{.completed = true} << ReminderRule{} << qint64(-1);
        QTest::newRow("countdown") << EventSpec{.countdown = true} << ReminderRule{} << qint64(-1);
        QTest::newRow("no start") << EventSpec{.startInMinutes = std::nullopt} << ReminderRule{}
                                  << qint64(-1);
        QTest::newRow("rule off") << EventSpec{} << ReminderRule{false, 30} << qint64(-1);
        QTest::newRow("zero minutes")
            << EventSpec{.startInMinutes = 1} << ReminderRule{true, 0} << qint64(1);
        // A start 5 minutes ago with a lead of minus 10 fires at -5 + 10 = 5 minutes from now.
        QTest::newRow("negative minutes fire after the start")
            << EventSpec{.startInMinutes = -5} << ReminderRule{true, -10} << qint64(5);
        // The rows with extreme leads give no reminder at all.
        QTest::newRow("minutes beyond any date")
            << EventSpec{} << ReminderRule{true, std::numeric_limits<qint64>::max()} << qint64(-1);
        QTest::newRow("negative minutes beyond any date")
            << EventSpec{} << ReminderRule{true, std::numeric_limits<qint64>::min()} << qint64(-1);
    }

    void whichEventsGetAReminder()
    {
        QFETCH(EventSpec, spec);
        QFETCH(ReminderRule, rule);
        QFETCH(qint64, fireInMinutes);
        const PlanEvent e = planEvent(spec);
        const auto plan = NotificationService::planReminders(
            {e}, withRule(QuadrantType::importantUrgent, rule), kNow);
        if (fireInMinutes < 0) {
            QVERIFY(plan.isEmpty());
            return;
        }
        QCOMPARE(plan.size(), 1);
        QCOMPARE(plan[0].eventId, e.id());
        QCOMPARE(plan[0].fireAt, kNow.addSecs(fireInMinutes * 60));
    }

    void aHabitRemindsOnEachDayNotCheckedIn_data()
    {
        // Days count from today (2026-12-16); the rule is 30 minutes unless a row says otherwise.
        QTest::addColumn<int>("startDay");
        QTest::addColumn<QTime>("startTime");
        QTest::addColumn<QList<int>>("checkedInDays");
        QTest::addColumn<DayPlanStarts>("dayPlanStarts"); // an invalid time: a plan without one
        QTest::addColumn<qint64>("minutesBefore");
        QTest::addColumn<QStringList>("firstFires");
        QTest::addColumn<int>("count");

        const DayPlanStarts noPlans;
        // The rows fit a window of 14 occurrence days starting today, each giving a reminder
        // unless its fire time has passed, it is checked in, or it has no start. Here the 08:00
        // start with a 30-minute lead makes today's 07:30 already past, which leaves 12-17 to
        // 12-29, 13 in all.
        QTest::newRow("started yesterday, today's time passed")
            << -1 << QTime(8, 0) << QList<int>{} << noPlans << qint64(30)
            << QStringList{"12-17 07:30", "12-18 07:30", "12-19 07:30"} << 13;
        // At 10:00, today's 09:30 is still ahead, so all 14 days count however long ago the habit
        // began.
        QTest::newRow("started long ago, later today")
            << -400 << QTime(10, 0) << QList<int>{} << noPlans << qint64(30)
            << QStringList{"12-16 09:30", "12-17 09:30", "12-18 09:30"} << 14;
        // Days before the habit starts are skipped, so days 3 to 13 give 11.
        QTest::newRow("starts in three days")
            << 3 << QTime(10, 0) << QList<int>{} << noPlans << qint64(30)
            << QStringList{"12-19 09:30", "12-20 09:30"} << 11;
        QTest::newRow("today checked in")
            << -1 << QTime(10, 0) << QList<int>{0, -1} << noPlans << qint64(30)
            << QStringList{"12-17 09:30", "12-18 09:30"} << 13;
        // A check-in dated ahead removes only that day, here 12-17.
        QTest::newRow("tomorrow checked in ahead")
            << -1 << QTime(10, 0) << QList<int>{1} << noPlans << qint64(30)
            << QStringList{"12-16 09:30", "12-18 09:30"} << 13;
        // That day uses the plan's own start instead of the habit's time: 14:00 minus 30 minutes.
        QTest::newRow("a day's plan moves that day")
            << -1 << QTime(10, 0) << QList<int>{} << DayPlanStarts{{1, QTime(14, 0)}} << qint64(30)
            << QStringList{"12-16 09:30", "12-17 13:30", "12-18 09:30"} << 14;
        // A plan with no start removes today's reminder, which leaves 13.
        QTest::newRow("a day's plan without a start")
            << -1 << QTime(10, 0) << QList<int>{} << DayPlanStarts{{0, QTime()}} << qint64(30)
            << QStringList{"12-17 09:30"} << 13;
        // Each 00:30 occurrence with a 60-minute lead fires at 23:30 the evening before. Today's
        // would fire at 12-15 23:30 and is dropped, so tomorrow's gives the first fire, 12-16
        // 23:30.
        QTest::newRow("lead time over midnight")
            << -5 << QTime(0, 30) << QList<int>{} << noPlans << qint64(60)
            << QStringList{"12-16 23:30", "12-17 23:30"} << 13;
    }

    void aHabitRemindsOnEachDayNotCheckedIn()
    {
        QFETCH(int, startDay);
        QFETCH(QTime, startTime);
        QFETCH(QList<int>, checkedInDays);
        QFETCH(DayPlanStarts, dayPlanStarts);
        QFETCH(qint64, minutesBefore);
        QFETCH(QStringList, firstFires);
        QFETCH(int, count);
        const QDate today = kNow.date();
        QList<QDateTime> streak;
        for (int d : checkedInDays)
            streak.append(QDateTime(today.addDays(d), QTime(0, 0), Qt::LocalTime));
        HabitExceptions plans;
        for (auto it = dayPlanStarts.begin(); it != dayPlanStarts.end(); ++it) {
            const QDate day = today.addDays(it.key());
            plans.set(
                day.toString(Qt::ISODate),
                {it.value().isValid() ? std::optional(QDateTime(day, it.value())) : std::nullopt,
                 std::nullopt});
        }
        const PlanEvent habit({.id = QStringLiteral("h"),
                               .title = QStringLiteral("跑步"),
                               .startTime = QDateTime(today.addDays(startDay), startTime),
                               .isImportant = true,
                               .isUrgent = true,
                               .isHabit = true,
                               .streakDates = streak,
                               .habitExceptions = plans});

        const auto plan = NotificationService::planReminders(
            {habit}, withRule(QuadrantType::importantUrgent, {true, minutesBefore}), kNow);
        QStringList fires;
        QSet<int> ids;
        for (const PlannedReminder& r : plan) {
            fires.append(r.fireAt.toString(QStringLiteral("MM-dd HH:mm")));
            ids.insert(r.notificationId);
            // The text quotes the rule's minutes, not the time actually left, so it is the same
            // for every day.
            QCOMPARE(r.text,
                     QStringLiteral("【重要且紧急】跑步 将在 %1 分钟后开始").arg(minutesBefore));
        }
        QCOMPARE(fires.mid(0, firstFires.size()), firstFires);
        QCOMPARE(plan.size(), count);
        QCOMPARE(ids.size(), count); // each day's reminder has an id of its own
    }

    void aCheckInCancelsThatDaysReminder()
    {
        Fixture f;
        const PlanEvent habit = planEvent({.startInMinutes = 60, .habit = true});
        const auto fires = [&] {
            QList<QDateTime> at;
            for (const auto& p : f.scheduler->pending())
                at.append(p.fireAt);
            std::sort(at.begin(), at.end());
            return at;
        };
        f.reschedule({habit});
        const QList<QDateTime> before = fires();
        // The habit starts in 60 minutes and the default lead is 30, so today's reminder is the
        // earliest, at 09:30.
        QCOMPARE(before.first(), kNow.addSecs(30 * 60));

        // A check-in dated now marks today as done, so the next run drops only today's reminder
        // and keeps the later ones unchanged.
        f.reschedule({habit.copyWith({.streakDates = QList<QDateTime>{kNow}})});
        QCOMPARE(fires(), before.mid(1));
    }

    void aQuadrantWithoutARuleGetsNoReminder()
    {
        ReminderRules onlyOne;
        // Only the important-and-urgent quadrant gets a rule here, so the not-important event
        // below gets no reminder.
        onlyOne.set(QuadrantType::importantUrgent, {});
        const auto plan = NotificationService::planReminders(
            {planEvent({.important = false}), planEvent({})}, {onlyOne}, kNow);
        QCOMPARE(plan.size(), 1);
    }

    void textAndIdOfAReminder()
    {
        // The title's %1 appears in the text as written, so the title goes through no second
        // substitution.
        const auto plan = NotificationService::planReminders(
            {planEvent({.title = QStringLiteral("写%1报告")}, QStringLiteral("abc")),
             planEvent({.important = false, .urgent = true}, QStringLiteral("a"))},
            withRule(QuadrantType::urgentNotImportant, {true, 45}), kNow);
        QCOMPARE(plan.size(), 2);
        QCOMPARE(plan[0].text, QStringLiteral("【重要且紧急】写%1报告 将在 30 分钟后开始"));
        // The second reminder uses the 45-minute rule set for its quadrant, and the plan keeps the
        // input order.
        QCOMPARE(plan[1].text, QStringLiteral("【紧急不重要】开会 将在 45 分钟后开始"));
        // 32-bit FNV-1a of the id, low 31 bits: the same on every run.
        QCOMPARE(plan[0].notificationId, 0x1A47E90B);
        QCOMPARE(plan[1].notificationId, 0x640C292C); // 0xE40C292C with the top bit cleared
        // An empty id hashes to the FNV-1a offset basis with its top bit cleared.
        QCOMPARE(NotificationService::notificationIdFor(QString()), 0x011C9DC5);
    }

    void aRunCancelsThenSchedulesInListOrderInTheLocalZone()
    {
        Fixture f;
        const PlanEvent first = planEvent({.startInMinutes = 120});
        const PlanEvent skipped = planEvent({.completed = true});
        const PlanEvent second = planEvent({.startInMinutes = 40, .important = false});
        // The completed event makes no scheduler call.
        f.reschedule({first, skipped, second});

        QCOMPARE(f.results, QStringList{QString()});
        const auto& calls = f.scheduler->calls();
        QCOMPARE(calls.size(), 4);
        // The first run initialises the scheduler, then clears everything before scheduling each
        // reminder in list order.
        QCOMPARE(calls[0].op, Op::initialise);
        QCOMPARE(calls[1].op, Op::cancelAll);
        QCOMPARE(calls[2].id, NotificationService::notificationIdFor(first.id()));
        QCOMPARE(calls[3].id, NotificationService::notificationIdFor(second.id()));
        // 120 minutes ahead less the 30-minute default gives 90.
        QCOMPARE(calls[2].fireAt, kNow.addSecs(90 * 60));
        // Fire times are passed in the service's local zone, which matches the TZ the tests run
        // with.
        QCOMPARE(calls[2].fireAt.timeZone(), QTimeZone("Asia/Shanghai"));
        QCOMPARE(f.service.localZone().id(), QByteArray("Asia/Shanghai"));
    }

    void switchingOffARuleRemovesItsReminders()
    {
        Fixture f;
        const QList<PlanEvent> events{planEvent({}), planEvent({.important = false})};
        f.reschedule(events);
        QCOMPARE(f.scheduler->pending().size(), 2);
        // Each run begins with cancelAll, so the important-urgent reminder disappears once its
        // rule is off, while the other quadrant's stays.
        f.reschedule(events, withRule(QuadrantType::importantUrgent, {false, 30}));
        QCOMPARE(f.scheduler->pending().keys(),
                 QList<int>{NotificationService::notificationIdFor(events[1].id())});
    }

    void aSchedulerFailureEndsTheRunThere_data()
    {
        QTest::addColumn<int>("failingCall");
        QTest::addColumn<int>("pendingLeft");
        // Calls count from 0, the initialise. Failing the cancel at 1 leaves nothing scheduled,
        // and failing the schedule at 3 leaves the one made at 2.
        QTest::newRow("cancel") << 1 << 0;
        QTest::newRow("second schedule") << 3 << 1;
    }

    void aSchedulerFailureEndsTheRunThere()
    {
        QFETCH(int, failingCall);
        QFETCH(int, pendingLeft);
        Fixture f;
        // The run reports the error once and makes no call after it, hence failingCall + 1
        // recorded calls.
        f.scheduler->failCall(failingCall, QStringLiteral("scheduler gone"));
        QTest::ignoreMessage(QtWarningMsg, "scheduler gone");
        f.reschedule({planEvent({}), planEvent({}), planEvent({})});
        QCOMPARE(f.results, QStringList{QStringLiteral("scheduler gone")});
        QCOMPARE(f.scheduler->pending().size(), pendingLeft);
        QCOMPARE(f.scheduler->calls().size(), failingCall + 1);
    }

    void initializeRetriesAfterAFailureAndThenOnlyOnce()
    {
        Fixture f;
        // Initialise, call 0, fails, so the service stays uninitialised and logs the error.
        f.scheduler->failCall(0, QStringLiteral("no notifications"));
        QTest::ignoreMessage(QtWarningMsg, "no notifications");
        QString error;
        f.service.initialize([&](const QString& e) { error = e; });
        QCOMPARE(error, QStringLiteral("no notifications"));
        QVERIFY(!f.service.isInitialized());

        // The reschedule retries initialise before its run. Once that succeeds, the later
        // initialize() makes no call, so initialise is counted twice.
        f.reschedule({planEvent({})});
        f.service.initialize();
        QCOMPARE(f.results, QStringList{QString()});
        QVERIFY(f.service.isInitialized());
        QCOMPARE(f.scheduler->count(Op::initialise), 2);
        QCOMPARE(f.scheduler->pending().size(), 1);
    }

    void overlappingTriggersCollapseIntoOneMoreRun()
    {
        Fixture f;
        // While held, the double leaves the first run waiting for an answer to its first call.
        f.scheduler->hold();
        f.reschedule({planEvent({})});
        const PlanEvent latest = planEvent({.startInMinutes = 300});
        // These triggers arrive while the first run is in flight, and they merge into one more run
        // that uses the latest list.
        f.reschedule({planEvent({}), planEvent({})});
        f.reschedule({planEvent({}), planEvent({}), planEvent({})});
        f.reschedule({latest});
        QVERIFY(f.results.isEmpty());

        f.scheduler->release();
        // There are two runs: the first with its single event, then one with only latest, whose
        // cancelAll removes the first run's reminder.
        QCOMPARE(f.scheduler->count(Op::cancelAll), 2);
        QCOMPARE(f.scheduler->count(Op::schedule), 2);
        QCOMPARE(f.scheduler->pending().keys(),
                 QList<int>{NotificationService::notificationIdFor(latest.id())});
        // Each of the four requests still gets its own success result.
        QCOMPARE(f.results, QStringList(4, QString()));
    }

    void aTriggerDuringASlowRunIsNotLost()
    {
        Fixture f;
        // An empty run completes at once and initialises the service, so the held run starts
        // directly with cancelAll.
        f.reschedule({});
        f.scheduler->hold();
        const PlanEvent added = planEvent({});
        f.reschedule({planEvent({})});
        // This trigger arrives while the held run waits, and its newer list, including added, is
        // what must end up scheduled.
        f.reschedule({planEvent({}), added});
        f.scheduler->release(); // answers the first run's cancel; the rest follows at once
        QCOMPARE(f.scheduler->pending().size(), 2);
        QVERIFY(
            f.scheduler->pending().contains(NotificationService::notificationIdFor(added.id())));
    }

    void theDesktopSchedulerFiresWhenTheClockGetsThere()
    {
        QDateTime clock = kNow.toUTC();
        QStringList shown;
        // The scheduler reads the injected clock every 10 milliseconds instead of sleeping until a
        // fire time, so moving the clock is enough to make a reminder fire.
        LinuxNotificationScheduler scheduler({[&] { return clock; }, std::chrono::milliseconds(10),
                                              [&](const QString& text) { shown.append(text); }});
        const auto ok = [](const QString& e) { QVERIFY(e.isEmpty()); };
        scheduler.schedule(1, "later", kNow.addSecs(3600), ok);
        scheduler.schedule(2, "sooner", kNow.addSecs(60), ok);
        scheduler.schedule(2, "same id", kNow.addSecs(61), ok); // a hash collision loses nothing
        QTest::qWait(50);
        QVERIFY(shown.isEmpty());

        clock = clock.addSecs(90); // a wall-clock jump or a resume from suspend
        // Both id-2 entries fire, in fire-time order, once the clock passes them.
        QTRY_COMPARE(shown, (QStringList{"sooner", "same id"}));
        clock = clock.addSecs(3600);
        QTRY_COMPARE(shown, (QStringList{"sooner", "same id", "later"}));
        QCOMPARE(scheduler.pendingCount(), 0);

        scheduler.schedule(3, "cancelled", kNow.addSecs(7200), ok);
        // cancelAll drops the pending entry, so even a day later it is never shown.
        scheduler.cancelAll(ok);
        clock = clock.addDays(1);
        QTest::qWait(50);
        QCOMPARE(shown.size(), 3);
    }

    void theDesktopSchedulerRefusesAnInvalidInstant()
    {
        LinuxNotificationScheduler scheduler;
        QString error;
        // The refusal arrives through the callback before schedule() returns.
        scheduler.schedule(1, "x", QDateTime(), [&](const QString& e) { error = e; });
        QVERIFY(!error.isEmpty());
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void withoutANotificationServerTheFallbackShowsIt()
    {
        QDateTime clock = kNow.toUTC();
        // No show function is given, so a due reminder goes to the fallback, and fired is still
        // sent.
        LinuxNotificationScheduler scheduler(
            {[&] { return clock; }, std::chrono::milliseconds(10), {}});
        QStringList fallback;
        bool fallbackWorks = true;
        scheduler.setFallback([&](const QString& text) {
            fallback.append(text);
            return fallbackWorks;
        });
        QSignalSpy fired(&scheduler, &LinuxNotificationScheduler::fired);
        scheduler.schedule(7, "【重要且紧急】开会 将在 30 分钟后开始", kNow.addSecs(1),
                           [](auto&) {});
        clock = clock.addSecs(2);
        QTRY_COMPARE(fallback, QStringList{"【重要且紧急】开会 将在 30 分钟后开始"});
        QCOMPARE(fired.size(), 1);

        // When the fallback returns false, the reminder is logged as not shown, with its text at
        // the end of the warning.
        fallbackWorks = false;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Reminder not shown \\(.*\\): 没有托盘$"));
        scheduler.schedule(8, "没有托盘", kNow.addSecs(3), [](auto&) {});
        clock = clock.addSecs(2);
        QTRY_COMPARE(fallback.size(), 2);
    }

    // Last: it changes the process's zone.
    void anUnknownLocalZoneFallsBackToUtcAndKeepsTheInstant()
    {
        const QByteArray oldTz = qgetenv("TZ");
        // TZ gets an unknown zone name, and the old value is restored straight after the run,
        // before any check can end the test.
        qputenv("TZ", "Nowhere/Atlantis");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto scheduler = std::make_shared<NotificationSchedulerDouble>();
        NotificationService service(scheduler, [now] { return now; });
        PlanEvent::Init init;
        init.title = QStringLiteral("t");
        init.startTime = now.addSecs(3600);
        service.rescheduleAll({PlanEvent(init)}, ReminderSettingsState::defaults());
        qputenv("TZ", oldTz);

        // The service falls back to UTC, yet the fire instant is unchanged: a start one hour out
        // less the 30-minute default.
        QCOMPARE(service.localZone(), QTimeZone::utc());
        QCOMPARE(scheduler->pending().size(), 1);
        const QDateTime fireAt = scheduler->pending().first().fireAt;
        QCOMPARE(fireAt.toMSecsSinceEpoch(), now.addSecs(1800).toMSecsSinceEpoch());
    }
};

QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notification_service.moc"
