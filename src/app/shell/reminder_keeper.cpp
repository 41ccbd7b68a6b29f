/*
 * Ties plan-event and reminder-rule changes to one full reschedule on the notification service.
 * Nothing is scheduled before start(). From then on every stateChanged of either notifier leads to
 * one rescheduleAll with both current states.
 */
#include "reminder_keeper.h"

#include "providers/plan_provider.h"
#include "providers/reminder_settings_provider.h"
#include "services/notifications/notification_service.h"

ReminderKeeper::ReminderKeeper(PlanEventsNotifier& events, ReminderSettingsNotifier& settings,
                               NotificationService& service, QObject* parent)
    : QObject(parent)
    , m_events(events)
    , m_settings(settings)
    , m_service(service)
{}

void ReminderKeeper::start()
{
    // The guard keeps repeated calls from connecting twice, which would run every reschedule
    // twice.
    if (m_started)
        return;
    m_started = true;
    connect(&m_events, &PlanEventsNotifier::stateChanged, this, &ReminderKeeper::reschedule);
    connect(&m_settings, &ReminderSettingsNotifier::stateChanged, this,
            &ReminderKeeper::reschedule);
    // The first run covers data that was already loaded before the signals were connected.
    reschedule();
}

void ReminderKeeper::reschedule()
{
    // The service logs a failed run itself.
    m_service.rescheduleAll(m_events.state(), m_settings.state());
}
