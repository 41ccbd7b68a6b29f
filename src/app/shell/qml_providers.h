#pragma once

// Makes the state holders of ProviderScope::current() reachable from QML as singletons of the
// Orvelle module: PlanEventsNotifier, SelectedDateProvider, AppThemeModeNotifier,
// ReminderSettingsNotifier. Each is created on its first read.
void registerProviderSingletons();
