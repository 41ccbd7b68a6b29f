#pragma once

#include "ai_http_response_parser.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <utility>

class QTcpSocket;

// What one POST sends: where to, the caller's header fields, and the body.
struct AiHttpRequest
{
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// One POST over an HTTP/1.1 connection of its own, with TLS for https. The request is written
// once: a connection that drops before the answer fails the exchange instead of sending the
// request again, which the endpoint would bill twice. The answer's framing is checked, so a body
// cut short fails instead of ending early. No redirect is followed and no compression asked for.
// Signals come from the event loop, never from within post().
class AiHttpExchange : public QObject
{
    Q_OBJECT
public:
    explicit AiHttpExchange(QObject* parent = nullptr);
    ~AiHttpExchange() override;

    // Connects and sends the request; later calls do nothing.
    void post(const AiHttpRequest& request);
    // Closes the connection at once; no further signal is emitted.
    void abort();

signals:
    // The last byte of the request went out.
    void requestSent();
    // The final answer's head arrived.
    void responseStarted(int statusCode, const QByteArray& reasonPhrase);
    void bodyReceived(const QByteArray& bytes);
    // The body ended as its framing says.
    void finished();
    void failed(const QString& error);

private:
    void connectToHost();
    void onConnected();
    void onBytesWritten(qint64 bytes);
    void onReadyRead();
    void onSocketError();
    void onClosed();
    void announce(const QByteArray& body);
    void closeSocket();

    enum class Phase
    {
        Idle,
        Connecting,
        Sending,
        Receiving,
        Done,
    };

    Phase m_phase = Phase::Idle;
    AiHttpRequest m_request;
    QTcpSocket* m_socket = nullptr;
    qint64 m_unsentBytes = 0;
    bool m_responseAnnounced = false;
    QString m_tlsErrors;
    AiHttpResponseParser m_parser;
};
