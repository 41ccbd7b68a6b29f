/*
 * Listens on a free loopback port and reads each client request whole, meaning the head up to the
 * blank line plus its Content-Length body. The answer callback either supplies a canned response,
 * which is written before the client is closed, or passes. A passed request goes to the upstream
 * port rewritten with Connection: close, and the upstream reply streams back to the client unless
 * the relay drops it.
 */
#include "intercepting_proxy.h"

#include <QTcpSocket>

namespace {

// The request with "Connection: close", so each answer ends when the server closes.
QByteArray closingRequest(const QByteArray& head, const QByteArray& body)
{
    QByteArray out;
    for (const QByteArray& line : head.split('\n')) {
        // Blank lines are dropped because the closing blank line is appended after the forced
        // header, and each kept line is rebuilt with CRLF.
        if (!line.trimmed().toLower().startsWith("connection:") && !line.trimmed().isEmpty())
            out += line.trimmed() + "\r\n";
    }
    return out + "Connection: close\r\n\r\n" + body;
}

} // namespace

InterceptingProxy::InterceptingProxy(const QUrl& upstream, Answer answer)
    : m_upstream(upstream)
    , m_answer(std::move(answer))
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            connect(client, &QTcpSocket::readyRead, this, [this, client] { read(client); });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            // The pending buffer is removed once the socket is destroyed, which happens after
            // disconnect through deleteLater.
            connect(client, &QObject::destroyed, this,
                    [this, client] { m_pending.remove(client); });
        }
    });
}

QUrl InterceptingProxy::via(const QUrl& url) const
{
    QUrl proxied = url;
    proxied.setPort(m_server.serverPort());
    return proxied;
}

void InterceptingProxy::read(QTcpSocket* client)
{
    QByteArray& pending = m_pending[client];
    pending += client->readAll();
    const qsizetype headEnd = pending.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QByteArray head = pending.left(headEnd);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    // A head whose blank line starts at index 100 with Content-Length 20 waits for 124 bytes.
    if (pending.size() < headEnd + 4 + length)
        return;
    const QByteArray body = pending.mid(headEnd + 4, length);
    pending.clear();

    if (const auto answer = m_answer(head, body)) {
        ++m_intercepted;
        client->write(*answer);
        client->disconnectFromHost();
        return;
    }
    // The upstream socket is a child of the client, so it is deleted along with the client.
    auto* upstream = new QTcpSocket(client);
    connect(upstream, &QTcpSocket::connected, upstream,
            [upstream, request = closingRequest(head, body)] { upstream->write(request); });
    connect(upstream, &QTcpSocket::readyRead, client, [this, client, upstream, head] {
        // The relay is asked on every chunk of the upstream reply; a refusal aborts the client,
        // even though the server has already acted on the request.
        if (m_relay && !m_relay(head)) {
            upstream->disconnect(client);
            client->abort();
            return;
        }
        client->write(upstream->readAll());
    });
    // Upstream closes after one answer because of Connection: close, so its disconnect marks the
    // end; any remaining bytes are passed on and then the client is closed.
    connect(upstream, &QTcpSocket::disconnected, client, [client, upstream] {
        client->write(upstream->readAll());
        client->disconnectFromHost();
    });
    // Only the upstream port is used; the host is always loopback.
    upstream->connectToHost(QHostAddress::LocalHost, m_upstream.port());
}
