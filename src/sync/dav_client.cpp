#include "dav_client.h"

#include "services/private_transport.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QSslError>

#include <memory>

QString davServerUrlError(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the server URL \"%1\" is not a valid URL").arg(url.toString());
    if (isPrivateTransport(url))
        return {};
    return QStringLiteral("the server URL \"%1\" must use https").arg(url.toString());
}

DavClient::DavClient(QString user, QString password, int timeoutMs)
    : m_authorization("Basic " + (user + u':' + password).toUtf8().toBase64())
    , m_timeoutMs(timeoutMs)
{
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

DavResponse DavClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                            const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    if (const QString refused = davServerUrlError(url); !refused.isEmpty())
        return {.error = refused};
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setRawHeader("Authorization", m_authorization);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          method == "PUT" ? "text/calendar; charset=utf-8"
                                          : "application/xml; charset=utf-8");
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);

    // Deleted here: the command line runs no event loop that would take a deleteLater.
    const std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, method, body));
    QStringList tlsReasons;
    QObject::connect(reply.get(), &QNetworkReply::sslErrors,
                     [&tlsReasons](const QList<QSslError>& e) {
                         for (const QSslError& error : e)
                             tlsReasons << error.errorString();
                     });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    DavResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    response.etag = reply->rawHeader("ETag");
    if (const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        target.isValid())
        response.location = url.resolved(target.toUrl());
    if (response.status == 0) {
        if (!tlsReasons.isEmpty())
            response.error = QStringLiteral("the server's certificate was refused: %1")
                                 .arg(tlsReasons.join(QStringLiteral("; ")));
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            response.error = QStringLiteral("no answer from %1 within %2 s")
                                 .arg(url.host())
                                 .arg(m_timeoutMs / 1000);
        else
            response.error = reply->errorString();
    }
    return response;
}

QString davFailure(const DavResponse& response, const QString& what)
{
    if (response.status == 0)
        return QStringLiteral("%1: %2").arg(what, response.error);
    if (response.status == 401)
        return QStringLiteral("%1: the server refused the user name or password (401)").arg(what);
    if (response.status == 403)
        return QStringLiteral("%1: the server forbids it (403)").arg(what);
    if (response.status / 100 == 3)
        return QStringLiteral("%1: the server sends it on to %2 (%3), which is not followed; "
                              "connect again with that address")
            .arg(what, response.location.toString())
            .arg(response.status);
    if (response.status == 507)
        return QStringLiteral("%1: the server has no room left (507)").arg(what);
    if (response.status >= 500)
        return QStringLiteral("%1: the server failed (%2)").arg(what).arg(response.status);
    return QStringLiteral("%1: the server answered %2").arg(what).arg(response.status);
}
