#pragma once

#include <QObject>

class NotificationService;
class PlanEventsNotifier;
class ReminderSettingsNotifier;

// Keeps the pending reminders in step with the data: reschedules all of them once after the
// home view's first frame, on every new list of plan events and on every change of the
// reminder rules. Runs are not awaited; the service serialises and coalesces them.
class ReminderKeeper : public QObject
{
    Q_OBJECT
public:
    ReminderKeeper(PlanEventsNotifier& events, ReminderSettingsNotifier& settings,
                   NotificationService& service, QObject* parent = nullptr);

    // The first reschedule, after the first frame; from then on changes trigger it.
    void start();

private:
    void reschedule();

    PlanEventsNotifier& m_events;
    ReminderSettingsNotifier& m_settings;
    NotificationService& m_service;
    bool m_started = false;
};
