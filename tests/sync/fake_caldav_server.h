#pragma once

#include "sync/dav_transport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A CalDAV server in the test's own process, as a DavTransport: one task list of resources
// with ETags and a collection-sync log, answering PROPFIND, the sync-collection and
// calendar-multiget reports, PUT and DELETE with their conditions, and GET. A test scripts
// faults by answering requests itself (intercept) and watches what was sent (requests).
class FakeCalDavServer : public DavTransport
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray etag;
        QUrl location;
        std::optional<SyncProblem> failure; // no HTTP answer at all
    };
    // Nothing: the server answers as it would.
    using Intercept = std::function<std::optional<Answer>(const DavRequest& request)>;

    static constexpr const char* kListPath = "/ada/tasks/";

    FakeCalDavServer();

    QUrl serverUrl() const { return QUrl(QStringLiteral("https://dav.test/")); }
    QUrl listUrl() const { return serverUrl().resolved(QUrl(QString::fromLatin1(kListPath))); }

    // Another client's writes, straight into the list.
    void putResource(const QString& name, const QByteArray& calendarData);
    void removeResource(const QString& name);
    void clear();                                // every resource gone, as an emptied list would be
    QMap<QString, QByteArray> resources() const; // path → calendar data
    QByteArray etagOf(const QString& path) const;

    void setIntercept(Intercept intercept) { m_intercept = std::move(intercept); }
    // Runs after the server applied a request and before the client hears its answer.
    void setAfterApply(std::function<void(const DavRequest&, const Answer&)> hook)
    {
        m_afterApply = std::move(hook);
    }
    // Answers the sync-collection report with 501, as a server without it does.
    void setSyncCollection(bool supported) { m_syncCollection = supported; }
    // The body goes to the client in pieces of this size.
    void setPieceSize(int bytes) { m_pieceSize = bytes; }

    const QList<DavRequest>& requests() const { return m_requests; }
    int count(const QByteArray& method) const;

    DavReply exchange(const DavRequest& request, const BodySink& body) override;

private:
    struct Resource
    {
        QByteArray data;
        QByteArray etag;
    };

    Answer answer(const DavRequest& request);
    Answer propfind(const DavRequest& request) const;
    Answer report(const DavRequest& request) const;
    Answer put(const DavRequest& request);
    Answer remove(const DavRequest& request);
    void changed(const QString& path);

    QMap<QString, Resource> m_resources;
    QList<std::pair<int, QString>> m_log; // token number → path changed or removed then
    int m_token = 1;
    int m_etag = 0;
    bool m_syncCollection = true;
    int m_pieceSize = 4096;
    Intercept m_intercept;
    std::function<void(const DavRequest&, const Answer&)> m_afterApply;
    QList<DavRequest> m_requests;
};
