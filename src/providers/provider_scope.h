#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

namespace box {
class Box;
}
class LocalZoneNotifier;
class PlanEventsNotifier;
class PlanHistory;
class SelectedDateProvider;
class AppThemeModeNotifier;
class ReminderSettingsNotifier;

// The root scope of the state holders: each is created on its first read over the boxes opened
// at start-up, and lives as long as the scope (the whole run).
class ProviderScope
{
public:
    using Clock = std::function<QDateTime()>;

    ProviderScope(box::Box* planEvents, box::Box* settings, Clock now = defaultClock());
    ~ProviderScope();

    LocalZoneNotifier& localZone();
    PlanEventsNotifier& planEvents();
    PlanHistory& planHistory();
    SelectedDateProvider& selectedDate();
    AppThemeModeNotifier& themeMode();
    ReminderSettingsNotifier& reminderSettings();
    const Clock& clock() const { return m_now; }

    // The scope the QML singletons read; set by start-up (and by tests).
    static ProviderScope* current();
    static void setCurrent(ProviderScope* scope);

    static Clock defaultClock();

private:
    box::Box* m_planEventsBox;
    box::Box* m_settingsBox;
    Clock m_now;
    std::unique_ptr<LocalZoneNotifier> m_localZone;
    std::unique_ptr<PlanEventsNotifier> m_planEvents;
    std::unique_ptr<PlanHistory> m_planHistory;
    std::unique_ptr<SelectedDateProvider> m_selectedDate;
    std::unique_ptr<AppThemeModeNotifier> m_themeMode;
    std::unique_ptr<ReminderSettingsNotifier> m_reminderSettings;
};
