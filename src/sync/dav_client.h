#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <utility>

// One WebDAV exchange. status is 0 when no HTTP answer came; error then says why.
struct DavResponse
{
    int status = 0;
    QByteArray body;
    QByteArray etag;
    QUrl location; // of a redirect
    QString error;

    bool isSuccess() const { return status >= 200 && status < 300; }
};

// Why a server URL cannot be used, or empty: https, or plain http only to this machine, since
// the password would travel in the clear.
QString davServerUrlError(const QUrl& url);

// Why a response failed, for a person: the transport's reason, or the HTTP status explained.
QString davFailure(const DavResponse& response, const QString& what);

// Sends WebDAV and CalDAV requests with Basic credentials and waits for each answer in a local
// event loop, so a caller runs it from the command line or a thread of its own. Certificate
// errors are never ignored: the request fails with their reasons.
class DavClient
{
public:
    DavClient(QString user, QString password, int timeoutMs = 30000);

    DavResponse send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                     const QList<std::pair<QByteArray, QByteArray>>& headers = {});

private:
    QNetworkAccessManager m_network;
    QByteArray m_authorization;
    int m_timeoutMs;
};
