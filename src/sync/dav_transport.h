#pragma once

#include "sync_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

using DavHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct DavRequest
{
    QByteArray method;
    QUrl url;
    QByteArray body;
    DavHeaders headers;
};

// What came back of one exchange; the body went to the caller's sink as it arrived.
struct DavReply
{
    int status = 0; // 0: no HTTP answer came, failure says why
    QByteArray etag;
    QUrl location; // of a redirect, resolved against the request's URL
    // Offline, TimedOut or CertificateRefused, with the transport's words in detail.
    std::optional<SyncProblem> failure;
    QString detail;
    bool stopped = false; // the sink refused more of the body
};

// The wire under a DavClient: the real one speaks HTTP with the user's credentials
// (HttpDavTransport); tests script a server in-process.
class DavTransport
{
public:
    // Takes each piece of the body as it arrives; false stops the exchange.
    using BodySink = std::function<bool(QByteArrayView piece)>;

    virtual ~DavTransport() = default;
    virtual DavReply exchange(const DavRequest& request, const BodySink& body) = 0;
};
