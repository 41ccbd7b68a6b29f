#pragma once

#include "dav_client.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// A collection of the user's that can hold tasks.
struct CalDavTaskList
{
    QUrl url;
    QString name;
};

// Finds the user's calendar home from the client's server URL: the URL itself or its
// /.well-known/caldav, then current-user-principal and calendar-home-set. Redirects are
// followed only on the server's own origin.
class CalDavDiscovery
{
public:
    explicit CalDavDiscovery(DavClient& client)
        : m_client(client)
    {}

    // The calendar home, or nothing with the reason in *error.
    std::optional<QUrl> calendarHome(SyncError* error);
    // The collections under the home that take VTODOs.
    std::optional<QList<CalDavTaskList>> taskLists(const QUrl& home, SyncError* error);
    // Creates a task list named displayName under the home.
    std::optional<CalDavTaskList> createTaskList(const QUrl& home, const QString& displayName,
                                                 SyncError* error);

private:
    std::optional<QUrl> principal(const QUrl& start, SyncError* error);

    DavClient& m_client;
};
