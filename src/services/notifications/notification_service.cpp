/*
 * Plans reminders from plan events and hands them to a NotificationScheduler one at a time, with
 * requests serialised through m_run and m_queued. A run makes sure the service is initialised,
 * cancels everything pending, plans from the clock's now and schedules each planned reminder; any
 * failure ends the run with that error. Scheduler answers may come at once or later:
 * completedAtOnce lets immediate answers advance a loop, and a later answer resumes the loop from
 * its callback. When a run ends, its waiters are told and the newest queued request, if any,
 * starts next.
 */
#include "notification_service.h"

#include "linux_notification_scheduler.h"
#include "models/day_rules.h"

#include <QDebug>
#include <QtNumeric>

#include <algorithm>

namespace {

// Calls `op` with a completion and reports whether it completed before `op` returned (filling
// *error then). Later completions go to `later`. This lets a run walk through thousands of
// immediate answers in a loop instead of recursing once per event.
bool completedAtOnce(const std::function<void(NotificationScheduler::Done)>& op,
                     NotificationScheduler::Done later, QString* error)
{
    struct Call
    {
        bool inside = true;
        bool completed = false;
        QString error;
    };
    // Shared with the completion, which may run after this frame is gone. inside is true only
    // while op is still running, so an immediate answer is stored and a later one is forwarded.
    auto call = std::make_shared<Call>();
    op([call, later = std::move(later)](const QString& e) {
        if (call->inside) {
            call->completed = true;
            call->error = e;
        } else {
            later(e);
        }
    });
    call->inside = false;
    *error = call->error;
    return call->completed;
}

// Takes the list by value, so callbacks that start a new initialise or run can add waiters without
// disturbing this loop; empty callbacks from defaulted parameters are skipped.
void notifyAll(std::vector<NotificationService::Done> waiting, const QString& error)
{
    for (const NotificationService::Done& done : waiting) {
        if (done)
            done(error);
    }
}

// start − minutes as an instant; invalid when it falls outside what a date-time can hold.
QDateTime fireInstant(const QDateTime& start, qint64 minutesBefore)
{
    qint64 offsetMs = 0;
    // Example: a 10-minute lead gives -600000 ms, and a negative lead moves the instant later.
    // Overflow returns an invalid date-time, which planning skips.
    if (qMulOverflow(minutesBefore, qint64(-60000), &offsetMs))
        return {};
    return start.addMSecs(offsetMs);
}

} // namespace

NotificationService::NotificationService(std::shared_ptr<NotificationScheduler> scheduler,
                                         Clock clock)
    : m_scheduler(std::move(scheduler))
    , m_clock(std::move(clock))
{}

NotificationService& NotificationService::instance()
{
    static NotificationService service(LinuxNotificationScheduler::desktop(),
                                       [] { return QDateTime::currentDateTime(); });
    return service;
}

void NotificationService::initialize(Done done)
{
    if (m_initialized) {
        if (done)
            done(QString());
        return;
    }
    // Callers that arrive while initialisation is under way only join the waiting list; only the
    // first starts the scheduler's initialise.
    m_initializeWaiting.push_back(std::move(done));
    if (m_initializing)
        return;
    m_initializing = true;
    m_scheduler->initialise([this](const QString& error) { finishInitialize(error); });
}

void NotificationService::finishInitialize(const QString& error)
{
    if (error.isEmpty()) {
        // An unknown zone name leaves UTC; fire times stay right since they are instants.
        const QTimeZone zone(QTimeZone::systemTimeZoneId());
        m_localZone = zone.isValid() ? zone : QTimeZone::utc();
        m_initialized = true;
    } else {
        qWarning().noquote() << error;
    }
    // Cleared before the waiters are told, so one that calls initialize again after a failure
    // starts a fresh attempt.
    m_initializing = false;
    notifyAll(std::exchange(m_initializeWaiting, {}), error);
}

void NotificationService::rescheduleAll(QList<PlanEvent> events, ReminderSettingsState settings,
                                        Done done)
{
    // A newer request replaces any queued one, but its callers all stay. Three calls during a run
    // give one follow-up run with the third call's inputs, and that run answers all three.
    m_queued = Request{std::move(events), std::move(settings)};
    m_queuedWaiting.push_back(std::move(done));
    if (!m_run)
        startQueuedRun();
}

void NotificationService::startQueuedRun()
{
    m_run = Run{std::move(*m_queued), std::exchange(m_queuedWaiting, {}), {}, 0};
    m_queued.reset();
    // Goes through initialize on every run; once that has succeeded, it answers at once.
    initialize([this](const QString& error) {
        // A failed initialize has already been logged.
        if (!error.isEmpty())
            finishRun(error);
        else
            cancelPending();
    });
}

void NotificationService::cancelPending()
{
    m_scheduler->cancelAll([this](const QString& error) {
        if (!error.isEmpty()) {
            qWarning().noquote() << error;
            finishRun(error);
            return;
        }
        // The plan is made only after the cancel succeeded, with the clock read at that moment.
        m_run->plan = planReminders(m_run->input.events, m_run->input.settings, m_clock());
        scheduleRemaining();
    });
}

void NotificationService::scheduleRemaining()
{
    // Used only when a schedule answers later: it moves past that reminder and re-enters the loop.
    const auto afterLaterAnswer = [this](const QString& error) {
        if (!error.isEmpty()) {
            qWarning().noquote() << error;
            finishRun(error);
            return;
        }
        ++m_run->next;
        scheduleRemaining();
    };
    while (m_run->next < m_run->plan.size()) {
        const PlannedReminder& reminder = m_run->plan.at(m_run->next);
        const auto op = [&](NotificationScheduler::Done done) {
            // toTimeZone keeps the instant and only changes the zone it is expressed in.
            m_scheduler->schedule(reminder.notificationId, reminder.text,
                                  reminder.fireAt.toTimeZone(m_localZone), std::move(done));
        };
        QString error;
        // When the answer is still to come, this call ends here; afterLaterAnswer resumes from the
        // same index.
        if (!completedAtOnce(op, afterLaterAnswer, &error))
            return;
        if (!error.isEmpty()) {
            qWarning().noquote() << error;
            finishRun(error);
            return;
        }
        ++m_run->next;
    }
    finishRun(QString());
}

void NotificationService::finishRun(const QString& error)
{
    // The run is cleared before the callbacks run, so a callback that calls rescheduleAll starts
    // its own run at once. The !m_run check then keeps a second run from starting here.
    std::vector<Done> waiting = std::move(m_run->waiting);
    m_run.reset();
    notifyAll(std::move(waiting), error);
    if (m_queued && !m_run)
        startQueuedRun();
}

QList<PlannedReminder> NotificationService::planReminders(const QList<PlanEvent>& events,
                                                          const ReminderSettingsState& settings,
                                                          const QDateTime& now)
{
    QList<PlannedReminder> plan;
    for (const PlanEvent& event : events) {
        if (event.isCompleted() || !event.startTime() || event.isCountdown())
            continue;
        const QuadrantType quadrantType = quadrant::of(event);
        const ReminderRule* rule = settings.rules.find(quadrantType);
        if (!rule || !rule->enabled)
            continue;
        const QString text = notificationText(quadrantType, event.title(), rule->minutesBefore);
        if (event.isHabit()) {
            planHabitReminders(event, text, rule->minutesBefore, now, plan);
            continue;
        }
        const QDateTime fire = fireInstant(*event.startTime(), rule->minutesBefore);
        // Example: a start of 09:00 with a 15-minute lead fires at 08:45; when now is 08:50 it is
        // left out.
        if (!fire.isValid() || fire <= now)
            continue;
        plan.append({event.id(), notificationIdFor(event.id()), text, fire});
    }
    return plan;
}

void NotificationService::planHabitReminders(const PlanEvent& habit, const QString& text,
                                             qint64 minutesBefore, const QDateTime& now,
                                             QList<PlannedReminder>& plan)
{
    // From yesterday on, as a lead time may reach back over midnight (or a negative one forward).
    const QDate firstDay = std::max(habit.startTime()->date(), now.date().addDays(-1));
    // With 14 days, today and the next 13 days are planned, besides yesterday.
    const QDate lastDay = now.date().addDays(kHabitReminderDays - 1);
    for (QDate date = firstDay; date <= lastDay; date = date.addDays(1)) {
        const QDateTime day(date, QTime(0, 0), Qt::LocalTime);
        if (dayrules::doneOn(habit, day))
            continue;
        const std::optional<QDateTime> start = dayrules::timesOn(habit, day).start;
        // A day for which dayrules gives no start yields an invalid instant and is skipped.
        const QDateTime fire = start ? fireInstant(*start, minutesBefore) : QDateTime();
        if (!fire.isValid() || fire <= now)
            continue;
        // One id per day, so the days' reminders stand side by side.
        const QString dayId = habit.id() + QLatin1Char('/') + dayrules::dayKey(day);
        plan.append({habit.id(), notificationIdFor(dayId), text, fire});
    }
}

int NotificationService::notificationIdFor(const QString& eventId)
{
    // 32-bit FNV-1a over the UTF-8 bytes: the same id on every run and every machine.
    quint32 hash = 2166136261u;
    for (const char byte : eventId.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    // Clearing the top bit keeps the id non-negative as an int, so 0x80000005 becomes 5.
    return int(hash & 0x7FFFFFFFu);
}

QString NotificationService::notificationText(QuadrantType quadrantType, const QString& title,
                                              qint64 minutesBefore)
{
    // Fills the quadrant's label, the title and the lead in minutes into a fixed template.
    return QStringLiteral("【%1】%2 将在 %3 分钟后开始")
        .arg(quadrant::label(quadrantType), title, QString::number(minutesBefore));
}
