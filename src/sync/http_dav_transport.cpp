/*
 * Carries one DavRequest over QNetworkAccessManager and waits for the answer: the request is sent,
 * a local event loop runs until the reply finishes, and the status, ETag, redirect target and body
 * are copied into a DavReply. When no HTTP status came back, the failure is classified from
 * collected TLS errors or from the reply's error.
 */
#include "http_dav_transport.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QSslError>

#include <memory>

// The credential is computed once as base64 of user:password in UTF-8; user a with password b
// gives "Basic YTpi".
HttpDavTransport::HttpDavTransport(const QString& user, const QString& password, int timeoutMs)
    : m_authorization("Basic " + (user + u':' + password).toUtf8().toBase64())
    , m_timeoutMs(timeoutMs)
{
    // With the manual policy, a 3xx comes back as the reply itself, and its target is read below
    // as location.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

DavReply HttpDavTransport::exchange(const DavRequest& request, const BodySink& body)
{
    QNetworkRequest http(request.url);
    http.setTransferTimeout(m_timeoutMs);
    http.setRawHeader("Authorization", m_authorization);
    // Content-Type is set only when there is a body: PUT carries iCalendar, and every other method
    // carries XML.
    if (!request.body.isEmpty())
        http.setHeader(QNetworkRequest::ContentTypeHeader, request.method == "PUT"
                                                               ? "text/calendar; charset=utf-8"
                                                               : "application/xml; charset=utf-8");
    for (const auto& [name, value] : request.headers)
        http.setRawHeader(name, value);

    // Deleted here: the command line runs no event loop that would take a deleteLater.
    const std::unique_ptr<QNetworkReply> reply(
        m_network.sendCustomRequest(http, request.method, request.body));
    QStringList tlsReasons;
    QObject::connect(reply.get(), &QNetworkReply::sslErrors,
                     [&tlsReasons](const QList<QSslError>& e) {
                         for (const QSslError& error : e)
                             tlsReasons << error.errorString();
                     });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so exec would otherwise wait
    // forever.
    if (!reply->isFinished())
        loop.exec();

    DavReply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.etag = reply->rawHeader("ETag");
    if (const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        target.isValid())
        result.location = request.url.resolved(target.toUrl());
    // TLS errors are checked first. A cancelled operation is what a transfer timeout produces, and
    // it is reported in seconds, so 30000 ms gives "30".
    if (result.status == 0) {
        if (!tlsReasons.isEmpty()) {
            result.failure = SyncProblem::CertificateRefused;
            result.detail = tlsReasons.join(QStringLiteral("; "));
        } else if (reply->error() == QNetworkReply::OperationCanceledError) {
            result.failure = SyncProblem::TimedOut;
            result.detail = QString::number(m_timeoutMs / 1000);
        } else {
            result.failure = SyncProblem::Offline;
            result.detail = reply->errorString();
        }
        return result;
    }
    // The whole body reaches the sink as one piece after the reply finished; stopped records
    // whether the sink refused it.
    result.stopped = !body(reply->readAll());
    return result;
}
