#pragma once

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/reminder_settings_provider.h"
#include "providers/selected_date_provider.h"
#include "providers/theme_mode_provider.h"

#include <QQmlEngine>

// The state holders of ProviderScope::current() as singletons of the Orvelle module, declared
// here so the holders stay free of QML. Each is read on first use; the scope owns it.
template<typename Holder, Holder& (ProviderScope::*read)()> struct ProviderSingleton
{
    static Holder* create(QQmlEngine*, QJSEngine*)
    {
        Holder* holder = &(ProviderScope::current()->*read)();
        // The scope owns the holder for the whole run; QML must never delete it.
        QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
        return holder;
    }
};

struct PlanEventsSingleton : ProviderSingleton<PlanEventsNotifier, &ProviderScope::planEvents>
{
    Q_GADGET
    QML_FOREIGN(PlanEventsNotifier)
    QML_NAMED_ELEMENT(PlanEventsNotifier)
    QML_SINGLETON
};

struct SelectedDateSingleton : ProviderSingleton<SelectedDateProvider, &ProviderScope::selectedDate>
{
    Q_GADGET
    QML_FOREIGN(SelectedDateProvider)
    QML_NAMED_ELEMENT(SelectedDateProvider)
    QML_SINGLETON
};

struct ThemeModeSingleton : ProviderSingleton<AppThemeModeNotifier, &ProviderScope::themeMode>
{
    Q_GADGET
    QML_FOREIGN(AppThemeModeNotifier)
    QML_NAMED_ELEMENT(AppThemeModeNotifier)
    QML_SINGLETON
};

struct ReminderSettingsSingleton
    : ProviderSingleton<ReminderSettingsNotifier, &ProviderScope::reminderSettings>
{
    Q_GADGET
    QML_FOREIGN(ReminderSettingsNotifier)
    QML_NAMED_ELEMENT(ReminderSettingsNotifier)
    QML_SINGLETON
};
