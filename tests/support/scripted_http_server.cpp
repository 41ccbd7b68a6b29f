/*
 * Serves scripted HTTP answers over loopback. onNewConnection adopts each accepted socket, and
 * onReadyRead buffers its bytes until a whole request is in, records it, then either hangs up or
 * asks the script for a response. writeChunk then sends the body one chunk at a time and finally
 * applies the response's ending. Successive chunks are chained through single-shot timers, so the
 * event loop must keep running for a response to finish.
 */
#include "scripted_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {

// The request once its head, and unless `headOnly` its Content-Length bytes of body, are in;
// else empty.
QByteArray receivedRequest(const QByteArray& received, bool headOnly)
{
    // Until the blank line ending the head has arrived, nothing can be judged, and the caller
    // keeps buffering.
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return {};
    qsizetype bodyLength = 0;
    // Header names match case-insensitively, and if several Content-Length lines appear the last
    // one wins; "Content-Length: 5" leaves " 5" after mid(15), which gives 5.
    for (const QByteArray& line : received.left(headEnd).split('\n')) {
        const QByteArray header = line.trimmed();
        if (header.toLower().startsWith("content-length:"))
            bodyLength = header.mid(15).trimmed().toLongLong();
    }
    // For example, a head whose blank line starts at index 40 and a 5-byte body need 40 + 4 + 5 =
    // 49 bytes before the request counts as in.
    const qsizetype total = headEnd + 4 + (headOnly ? 0 : bodyLength);
    return received.size() >= total ? received.left(total) : QByteArray();
}

// Used for Ending::Reset, so the client sees a connection reset rather than an orderly end of
// stream.
void resetConnection(QTcpSocket* socket)
{
    // A zero linger time makes close() send RST instead of FIN.
    const linger noLinger{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger,
                 sizeof noLinger);
    socket->abort();
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer(QObject* parent)
    : ScriptedHttpServer(QSslConfiguration(), parent)
{}

ScriptedHttpServer::ScriptedHttpServer(const QSslConfiguration& tls, QObject* parent)
    : QObject(parent)
{
    // A null configuration, which the one-argument constructor passes, selects plain TCP.
    if (tls.isNull()) {
        m_server = new QTcpServer(this);
    } else {
        auto* server = new QSslServer(this);
        server->setSslConfiguration(tls);
        m_server = server;
    }
    // A TLS connection is pending only once its handshake is done.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this,
            &ScriptedHttpServer::onNewConnection);
    // No port is given, so the system picks a free one, and baseUrl reads it back.
    m_server->listen(QHostAddress::LocalHost);
}

QUrl ScriptedHttpServer::baseUrl() const
{
    // The scheme follows the server kind chosen in the constructor.
    const bool tls = qobject_cast<QSslServer*>(m_server) != nullptr;
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(tls ? QLatin1String("https") : QLatin1String("http"))
                    .arg(m_server->serverPort()));
}

void ScriptedHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // The socket is parented to the server, so it lives as long as this object and is not
        // deleted when the peer disconnects.
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_closedConnections; });
    }
}

void ScriptedHttpServer::onReadyRead(QTcpSocket* socket)
{
    // A partial request survives between readyRead calls in the socket's "received" property.
    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    // With AfterHead, the request counts as complete once its head is in, so the body never has to
    // arrive.
    const QByteArray request = receivedRequest(received, m_hangUp == HangUp::AfterHead);
    if (request.isEmpty()) {
        socket->setProperty("received", received);
        return;
    }
    // Cleared so that a following request on the same connection starts from empty.
    socket->setProperty("received", QByteArray());
    m_requests.append(request);
    if (m_hangUp != HangUp::Never) {
        // Whatever of the body is still on its way is not read; the kernel answers it with a reset.
        socket->disconnectFromHost();
        return;
    }
    // The script runs once per request, so one must have been set with setScript or setResponse
    // before any request arrives.
    const ScriptedResponse response = m_script(request);
    socket->write(response.head);
    writeChunk(socket, response, 0);
}

void ScriptedHttpServer::writeChunk(QTcpSocket* socket, const ScriptedResponse& response, int index)
{
    // Framing is chosen by an exact substring match on the head.
    const bool chunked = response.head.contains("Transfer-Encoding: chunked");
    if (index < response.chunks.size()) {
        const QByteArray& bytes = response.chunks[index];
        if (chunked)
            socket->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        else
            socket->write(bytes);
        socket->flush();
        emit chunkWritten(index, bytes);
        // The guard ends the chain if the socket is destroyed during the gap, and the lambda holds
        // its own copy of the response.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.gap, this, [this, guard, response, index] {
            if (guard)
                writeChunk(guard, response, index + 1);
        });
        return;
    }
    switch (response.ending) {
    case ScriptedResponse::Ending::Complete:
        if (chunked)
            socket->write("0\r\n\r\n");
        socket->flush();
        break;
    case ScriptedResponse::Ending::Close:
        socket->disconnectFromHost();
        break;
    case ScriptedResponse::Ending::Reset:
        resetConnection(socket);
        break;
    case ScriptedResponse::Ending::Hang:
        // Hang leaves the connection open with nothing more written.
        break;
    }
}
