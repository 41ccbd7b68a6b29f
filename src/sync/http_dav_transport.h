#pragma once

#include "dav_transport.h"

#include <QNetworkAccessManager>
#include <QString>

// WebDAV over HTTP with Basic credentials. Waits for each answer in a local event loop, so a
// caller runs it from the command line or a thread of its own. Redirects are never followed
// and certificate errors never ignored: the request fails with their reasons.
class HttpDavTransport : public DavTransport
{
public:
    HttpDavTransport(const QString& user, const QString& password, int timeoutMs = 30000);

    DavReply exchange(const DavRequest& request, const BodySink& body) override;

private:
    QNetworkAccessManager m_network;
    QByteArray m_authorization;
    int m_timeoutMs;
};
