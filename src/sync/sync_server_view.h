#pragma once

#include "dav_client.h"
#include "formats/ical_item.h"
#include "sync_report.h"
#include "sync_state.h"

#include <QHash>
#include <QSet>

#include <optional>

// One event as the server holds it now.
struct ServerItem
{
    QString path;
    QByteArray etag;
    ical::IcalItem item;
    QByteArray digest;
};

// What changed on the server since the last sync, with the changed resources read.
struct ServerView
{
    QHash<QString, QByteArray> changed; // path → ETag, of every member listed as changed
    QSet<QString> removed;              // paths of records the server no longer has
    QString token;                      // empty without collection sync
    QHash<QString, ServerItem> byId;    // the changed resources Orvelle can read
    QSet<QString> answered;             // every changed path that came back with content
};

// Lists the changes of one task list, from its sync-collection report since the stored token
// or, where the server has none or the token expired, from a full listing of ETags; then reads
// the changed resources. Only direct members of the list are taken: an href elsewhere on the
// server, or on another server, is no event of this list. Paths are compared decoded, since
// servers percent-encode differently.
class ServerViewReader
{
public:
    // Resources read per calendar-multiget report.
    static constexpr int kMultigetBatch = 200;

    ServerViewReader(DavClient& client, const QUrl& list, SyncReport& report)
        : m_client(client)
        , m_list(list)
        , m_report(report)
    {}

    std::optional<ServerView> read(const QHash<QString, SyncRecord>& records, const QString& token,
                                   SyncError* error);

    // The decoded path of a member of the list, or nothing for an href outside it.
    std::optional<QString> memberPath(const QString& href) const;
    QUrl urlOf(const QString& path) const;

private:
    std::optional<ServerView> listChanges(const QHash<QString, SyncRecord>& records, QString token,
                                          SyncError* error);
    std::optional<ServerView> listEtags(const QHash<QString, SyncRecord>& records,
                                        SyncError* error);
    bool fetch(const QHash<QString, SyncRecord>& records, ServerView& view, SyncError* error);

    DavClient& m_client;
    QUrl m_list;
    SyncReport& m_report;
};
