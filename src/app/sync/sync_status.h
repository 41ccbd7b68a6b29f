#pragma once

#include "sync/sync_report.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The "同步" dialog's texts, as plain text: the status line and what a sync or a connection
// reports, in Chinese.
namespace sync_status {

QString running();
QString notYetSynced();
// What the last run did: when it succeeded (and whether it was the first) and what went which
// way, or why it failed, when it is retried and when the last success was.
QString after(const SyncReport& report, const QDateTime& now,
              const std::optional<QDateTime>& lastSuccess, qint64 retryDelayMs);

QString errorText(const SyncError& error);
QString skipText(const SyncSkip& skip);

} // namespace sync_status
