/*
 * Registers four ProviderScope holders as singletons of the QML module Orvelle 1.0. Each factory
 * resolves ProviderScope::current() only when QML first reads that singleton, so a scope must be
 * current by then.
 */
#include "qml_providers.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/reminder_settings_provider.h"
#include "providers/selected_date_provider.h"
#include "providers/theme_mode_provider.h"

#include <QQmlEngine>

namespace {

template<typename Holder, Holder& (ProviderScope::*read)()> void registerHolder(const char* name)
{
    // The factory is a captureless lambda; the holder type and its accessor come through the
    // template arguments, not through captured state.
    qmlRegisterSingletonType<Holder>(
        "Orvelle", 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* {
            // `read` is a member-function pointer, so each instantiation calls its own
            // ProviderScope accessor and hands out the address of the holder it returns.
            Holder* holder = &(ProviderScope::current()->*read)();
            // The scope owns the holder for the whole run; QML must never delete it.
            QJSEngine::setObjectOwnership(holder, QJSEngine::CppOwnership);
            return holder;
        });
}

} // namespace

void registerProviderSingletons()
{
    registerHolder<PlanEventsNotifier, &ProviderScope::planEvents>("PlanEventsNotifier");
    registerHolder<SelectedDateProvider, &ProviderScope::selectedDate>("SelectedDateProvider");
    registerHolder<AppThemeModeNotifier, &ProviderScope::themeMode>("AppThemeModeNotifier");
    registerHolder<ReminderSettingsNotifier, &ProviderScope::reminderSettings>(
        "ReminderSettingsNotifier");
}
