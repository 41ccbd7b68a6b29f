#pragma once

#include "ai_stream.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

// Client of an OpenAI-compatible chat-completions endpoint that streams each answer piece by
// piece. Towards its caller it never fails: a failure is the last piece of its stream.
class AIService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY modelChanged)
public:
    using Clock = std::function<QDateTime()>;

    explicit AIService(QObject* parent = nullptr, Clock clock = &QDateTime::currentDateTime);

    // Read when a stream starts, so a change applies to the next request only.
    QString model() const { return m_model; }
    void setModel(const QString& model);

    // The endpoint base URL (requests go to it followed by "/v1/chat/completions") and the bearer
    // token; both are read when a stream starts.
    void setBaseUrl(const QString& baseUrl) { m_baseUrl = baseUrl; }
    void setApiKey(const QString& apiKey) { m_apiKey = apiKey; }
    void setTimeouts(AiTimeouts timeouts) { m_timeouts = timeouts; }

    // A stream for one request; it is sent when the caller calls start() on it.
    AiStream* generateContentStream(const QString& prompt);

signals:
    void modelChanged();

private:
    AiPreparedRequest prepareRequest(const QString& prompt) const;

    Clock m_clock;
    QString m_model;
    QString m_baseUrl;
    QString m_apiKey;
    AiTimeouts m_timeouts;
};
