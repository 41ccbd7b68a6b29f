#pragma once

#include "caldav_discovery.h"
#include "sync_state.h"

#include <optional>

// Connecting a documents folder to a task list: the same steps for the command line and the
// app's "同步" dialog.
namespace sync_connection {

// The list created when the user names none.
QString defaultListName();

// The task list named `name`, or the default one, created when it is missing.
std::optional<CalDavTaskList> chooseList(CalDavDiscovery& discovery, const QUrl& home,
                                         const std::optional<QString>& name, SyncError* error);

// Stores the settings and waits until they are on disk; a different user or list starts over
// from a first sync. False with StateWriteFailed when the write failed.
bool store(SyncState& state, const SyncSettings& settings, SyncError* error);

} // namespace sync_connection
