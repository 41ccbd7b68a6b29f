#pragma once

#include <QString>

#include <optional>

// The sync password lives only in the desktop's secret store, one entry per user and server.
// ORVELLE_SYNC_PASSWORD, when set, takes precedence (for scripts and tests).
namespace sync_password {

// Waits for the secret store. Nothing, with the reason, when there is no password.
std::optional<QString> read(const QString& user, const QString& server, QString* error);

} // namespace sync_password
