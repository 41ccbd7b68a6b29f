/*
 * Performs one POST over a socket it owns. post queues connectToHost, onConnected writes the
 * serialized request, and onBytesWritten signals when it is all out. Incoming bytes go through
 * m_parser, whose progress announce turns into signals. m_phase runs Idle, Connecting, Sending,
 * Receiving, Done; abort sets Done and tears down the socket, and the slots do nothing once Done.
 */
#include "ai_http_exchange.h"

#include <QSslSocket>
#include <QStringList>

namespace {

QByteArray requestBytes(const AiHttpRequest& request)
{
    const QUrl& url = request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']'; // an IPv6 address
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    QByteArray bytes = "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : request.headers)
        bytes += name + ": " + value + "\r\n";
    // One request per connection: nothing can be sent on it again.
    bytes += "Content-Length: " + QByteArray::number(request.body.size()) +
             "\r\nConnection: close\r\n\r\n";
    return bytes + request.body;
}

} // namespace

AiHttpExchange::AiHttpExchange(QObject* parent)
    : QObject(parent)
{}

AiHttpExchange::~AiHttpExchange()
{
    closeSocket();
}

void AiHttpExchange::post(const AiHttpRequest& request)
{
    if (m_phase != Phase::Idle)
        return;
    m_phase = Phase::Connecting;
    m_request = request;
    // Queued so that no signal can be emitted while post() is still running in its caller.
    QMetaObject::invokeMethod(this, &AiHttpExchange::connectToHost, Qt::QueuedConnection);
}

void AiHttpExchange::abort()
{
    m_phase = Phase::Done;
    closeSocket();
}

void AiHttpExchange::connectToHost()
{
    if (m_phase != Phase::Connecting)
        return;
    const QUrl& url = m_request.url;
    const QString host = url.host(QUrl::FullyEncoded);
    if (url.scheme() == QLatin1String("https")) {
        auto* socket = new QSslSocket(this);
        connect(socket, &QSslSocket::encrypted, this, &AiHttpExchange::onConnected);
        // Only recorded; the failed handshake then reaches onSocketError, which reports this text
        // instead of the socket's own message.
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            QStringList texts;
            for (const QSslError& error : errors)
                texts.append(error.errorString());
            m_tlsErrors = texts.join(QLatin1String("; "));
        });
        m_socket = socket;
        // url.port(443) gives 443 when the URL names no port; plain http falls back to 80 the same
        // way.
        socket->connectToHostEncrypted(host, quint16(url.port(443)));
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &AiHttpExchange::onConnected);
        m_socket->connectToHost(host, quint16(url.port(80)));
    }
    connect(m_socket, &QTcpSocket::bytesWritten, this, &AiHttpExchange::onBytesWritten);
    connect(m_socket, &QTcpSocket::readyRead, this, &AiHttpExchange::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &AiHttpExchange::onSocketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &AiHttpExchange::onClosed);
}

void AiHttpExchange::onConnected()
{
    const QByteArray bytes = requestBytes(m_request);
    m_phase = Phase::Sending;
    // Counted down in onBytesWritten; requestSent fires once it reaches zero while still Sending.
    m_unsentBytes = bytes.size();
    m_socket->write(bytes);
}

void AiHttpExchange::onBytesWritten(qint64 bytes)
{
    m_unsentBytes -= bytes;
    if (m_phase == Phase::Sending && m_unsentBytes <= 0) {
        m_phase = Phase::Receiving;
        emit requestSent();
    }
}

void AiHttpExchange::onReadyRead()
{
    if (m_phase == Phase::Done)
        return;
    QByteArray body;
    m_parser.feed(m_socket->readAll(), body);
    announce(body);
}

void AiHttpExchange::onSocketError()
{
    if (m_phase == Phase::Done)
        return;
    // A reset reads as a close here; the parser tells whether the answer was whole.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        // onClosed drains the remaining bytes and lets the parser judge; a body read until the
        // close counts as complete.
        onClosed();
        return;
    }
    const QString error = m_tlsErrors.isEmpty()
                              ? m_socket->errorString()
                              : QStringLiteral("SSL handshake failed: ") + m_tlsErrors;
    // abort runs before emitting, so closeSocket has already cut the socket's signals and nothing
    // follows failed.
    abort();
    emit failed(error);
}

void AiHttpExchange::onClosed()
{
    if (m_phase == Phase::Done)
        return;
    QByteArray body;
    m_parser.feed(m_socket->readAll(), body); // what arrived before the close
    // closed() is asked only of an unfinished answer, keeping the result of one already Complete
    // or Failed.
    if (m_parser.state() != AiHttpResponseParser::State::Complete &&
        m_parser.state() != AiHttpResponseParser::State::Failed) {
        m_parser.closed();
    }
    announce(body);
}

// Hands on what the parser has made of the answer so far; stops as soon as a listener aborts.
void AiHttpExchange::announce(const QByteArray& body)
{
    // statusCode stays 0 until a final head is whole, so interim 1xx answers never reach
    // listeners, and the flag makes this fire once.
    if (!m_responseAnnounced && m_parser.statusCode() != 0) {
        m_responseAnnounced = true;
        emit responseStarted(m_parser.statusCode(), m_parser.reasonPhrase());
        if (m_phase == Phase::Done)
            return;
    }
    if (!body.isEmpty()) {
        emit bodyReceived(body);
        if (m_phase == Phase::Done)
            return;
    }
    switch (m_parser.state()) {
    case AiHttpResponseParser::State::Head:
    case AiHttpResponseParser::State::Body:
        break;
    case AiHttpResponseParser::State::Complete:
        // Both end states abort first, so the connection is gone before finished or failed is
        // heard.
        abort();
        emit finished();
        break;
    case AiHttpResponseParser::State::Failed:
        abort();
        emit failed(m_parser.error());
        break;
    }
}

void AiHttpExchange::closeSocket()
{
    if (!m_socket)
        return;
    // Taken out of the member and disconnected before abort(), so the socket's closing signals
    // reach no slot here; deleteLater keeps it alive while it may still be emitting.
    QTcpSocket* socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
