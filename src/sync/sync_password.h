#pragma once

#include "sync_error.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// The sync password lives only in the desktop's secret store, one entry per user and server.
// ORVELLE_SYNC_PASSWORD, when set, takes precedence (for scripts and tests).
namespace sync_password {

// The password, or nothing with the reason in `error`.
using Read = std::function<void(const std::optional<QString>& password, const SyncError& error)>;
// Nothing once the password is stored, else why not.
using Written = std::function<void(const std::optional<SyncError>& error)>;

// Waits for the secret store. Nothing, with the reason, when there is no password.
std::optional<QString> read(const QString& user, const QString& server, SyncError* error);

// Ask the secret store without waiting; `done` runs on `context`'s thread unless it is gone.
void startRead(const QString& user, const QString& server, QObject* context, Read done);
void startWrite(const QString& user, const QString& server, const QString& password,
                QObject* context, Written done);

} // namespace sync_password
