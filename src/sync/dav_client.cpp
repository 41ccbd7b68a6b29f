#include "dav_client.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QSslError>

QString davServerUrlError(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the server URL \"%1\" is not a valid URL").arg(url.toString());
    if (url.scheme() == QLatin1String("https"))
        return {};
    const bool loopback =
        url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
    if (url.scheme() == QLatin1String("http") && loopback)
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

    QNetworkReply* reply = m_network.sendCustomRequest(request, method, body);
    QStringList tlsReasons;
    QObject::connect(reply, &QNetworkReply::sslErrors, [&tlsReasons](const QList<QSslError>& e) {
        for (const QSslError& error : e)
            tlsReasons << error.errorString();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    DavResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    response.etag = reply->rawHeader("ETag");
    response.location =
        url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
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
    reply->deleteLater();
    return response;
}
