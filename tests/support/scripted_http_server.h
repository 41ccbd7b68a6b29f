#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <functional>

class QTcpSocket;

// How the server answers one request: a status line with headers, then the body in chunks that
// are written apart in time (each as one HTTP/1.1 chunk when the head says so), then an ending.
struct ScriptedResponse
{
    enum class Ending
    {
        Complete, // the terminating chunk; the connection stays open
        Close,    // the connection is closed without the terminating chunk
        Reset,    // the connection is reset without the terminating chunk
        Hang,     // nothing more is sent
    };

    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"
                      "Transfer-Encoding: chunked\r\n\r\n";
    QList<QByteArray> chunks;
    Ending ending = Ending::Complete;
    std::chrono::milliseconds gap{15};
};

// An HTTP server on 127.0.0.1, over TLS when given a configuration with its certificate and key,
// that records every request's bytes and answers from a script, or hangs up on every request
// without answering.
class ScriptedHttpServer : public QObject
{
    Q_OBJECT
public:
    using Script = std::function<ScriptedResponse(const QByteArray& request)>;

    enum class HangUp
    {
        Never,
        AfterRequest, // once the whole request is in
        AfterHead,    // once the request's head is in, before its body is read
    };

    explicit ScriptedHttpServer(QObject* parent = nullptr);
    explicit ScriptedHttpServer(const QSslConfiguration& tls, QObject* parent = nullptr);

    void setScript(Script script) { m_script = std::move(script); }
    void setResponse(const ScriptedResponse& response)
    {
        m_script = [response](const QByteArray&) { return response; };
    }
    void setHangUp(HangUp hangUp) { m_hangUp = hangUp; }
    QUrl baseUrl() const;

    // Every request answered or hung up on, as far as it had arrived.
    const QList<QByteArray>& requests() const { return m_requests; }
    int closedConnections() const { return m_closedConnections; }

signals:
    // A body chunk went out: its index in the script and the bytes.
    void chunkWritten(int index, const QByteArray& bytes);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void writeChunk(QTcpSocket* socket, const ScriptedResponse& response, int index);

    QTcpServer* m_server = nullptr;
    Script m_script;
    HangUp m_hangUp = HangUp::Never;
    QList<QByteArray> m_requests;
    int m_closedConnections = 0;
};
