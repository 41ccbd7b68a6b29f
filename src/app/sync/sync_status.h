#pragma once

#include "sync/sync_engine.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The "同步" dialog's status line, as plain text.
namespace sync_status {

QString running();
QString notYetSynced();
// What the last run did: when it succeeded and what went which way, or why it failed, when it
// is retried and when the last success was.
QString after(const SyncReport& report, const QDateTime& now,
              const std::optional<QDateTime>& lastSuccess, qint64 retryDelayMs);

} // namespace sync_status
