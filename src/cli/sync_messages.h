#pragma once

#include "sync/sync_report.h"

#include <QString>

// The command line's English for what a sync or a connection reports.
namespace sync_messages {

QString errorText(const SyncError& error);
QString skipText(const SyncSkip& skip);

} // namespace sync_messages
