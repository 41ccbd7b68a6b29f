#pragma once

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpSocket;

// A proxy on 127.0.0.1 in front of a server: each request is shown to `answer`, which either
// gives the whole response the proxy sends instead (a server without collection sync, one that
// fails a write) or nothing, and then the request goes on to the server.
class InterceptingProxy : public QObject
{
    Q_OBJECT
public:
    using Answer =
        std::function<std::optional<QByteArray>(const QByteArray& head, const QByteArray& body)>;

    // Sees the request of each answer coming back from the server; false drops the answer, so
    // the client never hears that the server did what it asked.
    using Relay = std::function<bool(const QByteArray& head)>;

    InterceptingProxy(const QUrl& upstream, Answer answer);
    void setRelay(Relay relay) { m_relay = std::move(relay); }

    // The URL of the proxy for the same path as `url` on the upstream server.
    QUrl via(const QUrl& url) const;
    int intercepted() const { return m_intercepted; }

private:
    void read(QTcpSocket* client);

    QTcpServer m_server;
    QUrl m_upstream;
    Answer m_answer;
    Relay m_relay;
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_intercepted = 0;
};
