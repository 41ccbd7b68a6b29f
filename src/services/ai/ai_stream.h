#pragma once

#include "ai_event_stream_reader.h"
#include "ai_http_exchange.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

// Time limits of one request; each ends the stream as a connection failure.
struct AiTimeouts
{
    std::chrono::milliseconds connect{std::chrono::seconds(30)}; // until the request is sent
    std::chrono::milliseconds idle{std::chrono::seconds(120)};   // without a byte of the answer
};

// What a stream sends, built when it starts; a non-empty error fails the stream instead.
struct AiPreparedRequest
{
    AiHttpRequest request;
    QString error;
};

// One streamed answer. Nothing is sent until start(), so the caller connects first. Every outcome
// ends with finished(); failures arrive as a last piece. The stream deletes itself once it has
// finished or was cancelled.
class AiStream : public QObject
{
    Q_OBJECT
public:
    // The text of the piece that ends a failed stream.
    static QString connectionFailureMessage()
    {
        return QStringLiteral("抱歉，无法连接到 DeepSeek 服务，请检查网络或 API Key 配置。");
    }

    using Prepare = std::function<AiPreparedRequest()>;

    AiStream(Prepare prepare, AiTimeouts timeouts, QObject* parent = nullptr);
    ~AiStream() override;

    // Builds and sends the request; later calls do nothing.
    Q_INVOKABLE void start();
    // Stops reading and releases the response; no further signal is emitted.
    Q_INVOKABLE void cancel();

signals:
    void pieceReceived(const QString& piece);
    void finished();

private:
    void onResponseStarted(int statusCode, const QByteArray& reasonPhrase);
    void onBodyReceived(const QByteArray& bytes);
    void onBodyEnded();
    void onTimeout();
    void handleReaderState(AiEventStreamReader::State state);
    void fail(const QString& error);
    void end();
    void releaseExchange();
    bool deliver(const QString& piece);

    enum class Phase
    {
        Waiting,
        Connecting,
        Reading,
        Ended
    };

    Prepare m_prepare;
    AiTimeouts m_timeouts;
    Phase m_phase = Phase::Waiting;
    bool m_requestSent = false;
    QPointer<AiHttpExchange> m_exchange;
    AiEventStreamReader m_reader;
    QTimer m_timer;
};
