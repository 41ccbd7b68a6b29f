#pragma once

#include "dav_transport.h"
#include "dav_xml.h"
#include "sync_error.h"

#include <QUrl>

#include <optional>

// One WebDAV exchange as a sync sees it.
struct DavResponse
{
    int status = 0;
    QByteArray etag;
    QUrl location; // of a redirect
    // Why no usable answer came: the address, the way there, or a body too large or no
    // multistatus. The status may still be set.
    std::optional<SyncError> failure;
    dav_xml::Multistatus multistatus; // of a 207 asked for with DavClient::multistatus
};

// What a response means for the sync, decided here and nowhere else.
enum class DavOutcome
{
    Done,     // 2xx
    Conflict, // 412: the resource changed since it was listed
    Gone,     // 404, 410
    Refused,  // any other 4xx but 401: this request only
    Stop,     // the run cannot go on: no answer, 401, a redirect, 5xx, a refused address or body
};

// Why the address cannot be used, or nothing: it must be https, or plain http only to this
// machine, since the password travels with each request.
std::optional<SyncError> davAddressError(const QUrl& url);

// WebDAV and CalDAV requests to the one server the user entered: a request for any other
// scheme, host or port fails before it leaves, so the credentials go nowhere else (an href or a
// redirect of the server's cannot send them on). Answers are read up to a limit per kind.
class DavClient
{
public:
    // An answer whose body the sync does not read (PUT, DELETE, MKCALENDAR).
    static constexpr qint64 kIgnoredBodyLimit = 64 * 1024;
    // Finding the user and the calendar home: a few properties.
    static constexpr qint64 kDiscoveryLimit = 1024 * 1024;
    // The lists of the home, the members of a list with their ETags, and a multiget of
    // SyncEngine::kMultigetBatch resources: room for 100 000 members or 200 large tasks.
    static constexpr qint64 kListingLimit = 64 * 1024 * 1024;

    DavClient(DavTransport& transport, const QUrl& server);

    const QUrl& server() const { return m_server; }
    // Whether url is on the scheme, host and port of the server.
    bool isOwnOrigin(const QUrl& url) const;

    DavResponse send(const DavRequest& request);
    // A request answered by a multistatus (207), read as it streams.
    DavResponse multistatus(const DavRequest& request, qint64 limit);

    static DavOutcome outcomeOf(const DavResponse& response);
    // The error a response that is not Done stands for.
    static SyncError errorOf(const DavResponse& response, SyncStep step);

private:
    std::optional<SyncError> refusal(const QUrl& url) const;

    DavTransport& m_transport;
    QUrl m_server;
};
