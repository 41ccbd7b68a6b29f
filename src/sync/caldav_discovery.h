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

// Finds the user's calendar home from a server URL: the URL itself or its
// /.well-known/caldav, then current-user-principal and calendar-home-set.
class CalDavDiscovery
{
public:
    CalDavDiscovery(DavClient& client, const QUrl& server)
        : m_client(client)
        , m_server(server)
    {}

    // The calendar home, or nothing with the reason in *error.
    std::optional<QUrl> calendarHome(QString* error);
    // The collections under the home that take VTODOs.
    std::optional<QList<CalDavTaskList>> taskLists(const QUrl& home, QString* error);
    // Creates a task list named displayName under the home.
    std::optional<CalDavTaskList> createTaskList(const QUrl& home, const QString& displayName,
                                                 QString* error);

private:
    std::optional<QUrl> principal(const QUrl& start, QString* error);

    DavClient& m_client;
    QUrl m_server;
};
