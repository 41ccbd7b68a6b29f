#pragma once

#include "models/plan_event.h"
#include "models/reminder_settings.h"
#include "notification_scheduler.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One reminder that a reschedule hands to the scheduler.
struct PlannedReminder
{
    QString eventId;
    int notificationId = 0;
    QString text;
    QDateTime fireAt; // the instant, in the time spec of the event's start
};

// Turns plan events and reminder settings into pending reminders of the platform scheduler.
// Runs never overlap: a reschedule asked for during a run waits for it, and a burst of them
// collapses into one run with the latest inputs, so after the last change the pending reminders
// are exactly those of the last run.
class NotificationService
{
public:
    using Done = std::function<void(const QString& error)>;
    using Clock = std::function<QDateTime()>;

    NotificationService(std::shared_ptr<NotificationScheduler> scheduler, Clock clock);

    // The application's service, over the desktop scheduler and the system clock.
    static NotificationService& instance();

    // Later calls return at once once one has completed; after a failure the next call retries.
    void initialize(Done done = {});
    void rescheduleAll(QList<PlanEvent> events, ReminderSettingsState settings, Done done = {});

    bool isInitialized() const { return m_initialized; }
    // The zone that fire instants are handed over in: the system zone, or UTC when unknown.
    const QTimeZone& localZone() const { return m_localZone; }

    // How many days ahead, today included, a habit's reminders are scheduled. Each change of
    // the plan or the rules schedules anew, so the days move on with daily use.
    static constexpr int kHabitReminderDays = 14;

    // What a reschedule schedules, in order: events that are not completed, have a start, are
    // not countdowns, whose quadrant's rule is enabled and whose fire instant lies after now.
    // A habit reminds at its start on each of its days that is not checked in, a day's plan
    // giving that day's start.
    static QList<PlannedReminder> planReminders(const QList<PlanEvent>& events,
                                                const ReminderSettingsState& settings,
                                                const QDateTime& now);
    static int notificationIdFor(const QString& eventId);
    static QString notificationText(QuadrantType quadrantType, const QString& title,
                                    qint64 minutesBefore);

private:
    static void planHabitReminders(const PlanEvent& habit, const QString& text,
                                   qint64 minutesBefore, const QDateTime& now,
                                   QList<PlannedReminder>& plan);

    struct Request
    {
        QList<PlanEvent> events;
        ReminderSettingsState settings;
    };
    struct Run
    {
        Request input;
        std::vector<Done> waiting;
        QList<PlannedReminder> plan;
        qsizetype next = 0;
    };

    void finishInitialize(const QString& error);
    void startQueuedRun();
    void cancelPending();
    void scheduleRemaining();
    void finishRun(const QString& error);

    std::shared_ptr<NotificationScheduler> m_scheduler;
    Clock m_clock;
    QTimeZone m_localZone = QTimeZone::utc();
    bool m_initialized = false;
    bool m_initializing = false;
    std::vector<Done> m_initializeWaiting;

    std::optional<Run> m_run;
    std::optional<Request> m_queued;
    std::vector<Done> m_queuedWaiting;
};
