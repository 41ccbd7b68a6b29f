/*
 * Creates each state holder on first access over the two boxes and keeps it until the scope ends.
 * Holders that show local times (plan events, selected date) are connected to the local zone
 * notifier's changed() when created. The history needs the plan events and reminder settings
 * holders, so it creates them if needed. A file-level pointer marks the current scope for
 * current() and setCurrent().
 */
#include "provider_scope.h"

#include "local_zone_notifier.h"
#include "plan_history.h"
#include "plan_provider.h"
#include "reminder_settings_provider.h"
#include "selected_date_provider.h"
#include "theme_mode_provider.h"

namespace {
// Not owned; the destructor clears it only when it points at the scope being destroyed.
ProviderScope* g_current = nullptr;
}

ProviderScope::ProviderScope(box::Box* planEvents, box::Box* settings, Clock now)
    : m_planEventsBox(planEvents)
    , m_settingsBox(settings)
    , m_now(std::move(now))
{}

ProviderScope::~ProviderScope()
{
    if (g_current == this)
        g_current = nullptr;
}

LocalZoneNotifier& ProviderScope::localZone()
{
    if (!m_localZone)
        m_localZone = std::make_unique<LocalZoneNotifier>(m_planEventsBox);
    return *m_localZone;
}

PlanEventsNotifier& ProviderScope::planEvents()
{
    if (!m_planEvents) {
        m_planEvents = std::make_unique<PlanEventsNotifier>(m_planEventsBox);
        // Calling localZone() here creates the zone notifier first if needed, so the connection
        // always has a sender.
        QObject::connect(&localZone(), &LocalZoneNotifier::changed, m_planEvents.get(),
                         &PlanEventsNotifier::republish);
    }
    return *m_planEvents;
}

PlanHistory& ProviderScope::planHistory()
{
    // Argument order does not matter: each accessor creates its holder if it is missing.
    if (!m_planHistory)
        m_planHistory = std::make_unique<PlanHistory>(planEvents(), reminderSettings());
    return *m_planHistory;
}

SelectedDateProvider& ProviderScope::selectedDate()
{
    if (!m_selectedDate) {
        m_selectedDate = std::make_unique<SelectedDateProvider>(m_now);
        QObject::connect(&localZone(), &LocalZoneNotifier::changed, m_selectedDate.get(),
                         &SelectedDateProvider::republish);
    }
    return *m_selectedDate;
}

AppThemeModeNotifier& ProviderScope::themeMode()
{
    if (!m_themeMode)
        m_themeMode = std::make_unique<AppThemeModeNotifier>(m_settingsBox);
    return *m_themeMode;
}

ReminderSettingsNotifier& ProviderScope::reminderSettings()
{
    if (!m_reminderSettings)
        m_reminderSettings = std::make_unique<ReminderSettingsNotifier>(m_settingsBox);
    return *m_reminderSettings;
}

ProviderScope* ProviderScope::current()
{
    return g_current;
}

void ProviderScope::setCurrent(ProviderScope* scope)
{
    g_current = scope;
}

ProviderScope::Clock ProviderScope::defaultClock()
{
    // Reads the system clock on every call.
    return [] { return QDateTime::currentDateTime(); };
}
