#pragma once

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A proxy on 127.0.0.1 in front of a server that answers every sync-collection report with
// 501, as a server without collection sync does, and forwards everything else.
class NoSyncCollectionProxy : public QObject
{
    Q_OBJECT
public:
    explicit NoSyncCollectionProxy(const QUrl& upstream);

    // The URL of the proxy for the same path as `url` on the upstream server.
    QUrl via(const QUrl& url) const;
    int refusedReports() const { return m_refused; }

private:
    void read(QTcpSocket* client);

    QTcpServer m_server;
    QUrl m_upstream;
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_refused = 0;
};
