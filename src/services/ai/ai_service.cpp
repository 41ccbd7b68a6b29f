/*
 * AIService keeps the endpoint settings and hands out AiStream objects. Each stream calls back
 * into prepareRequest only when it starts, so the URL, key, model and date are validated and read
 * at that moment. A setting changed between creating a stream and starting it therefore still
 * applies.
 */
#include "ai_service.h"

#include "ai_endpoint.h"
#include "ai_request.h"

#include <QPointer>

AIService::AIService(QObject* parent, Clock clock)
    : QObject(parent)
    , m_clock(std::move(clock))
{}

void AIService::setModel(const QString& model)
{
    if (model == m_model)
        return;
    m_model = model;
    emit modelChanged();
}

AiStream* AIService::generateContentStream(const QString& prompt)
{
    // The stream may be reparented and outlive the service; it then fails instead of crashing.
    const QPointer<AIService> service(this);
    // The QPointer becomes null once the service is destroyed, and the stream then receives an
    // error instead of a call through a dangling pointer.
    auto prepare = [service, prompt] {
        if (!service)
            return AiPreparedRequest{{}, QStringLiteral("the chat client no longer exists")};
        return service->prepareRequest(prompt);
    };
    return new AiStream(std::move(prepare), m_timeouts, this);
}

AiPreparedRequest AIService::prepareRequest(const QString& prompt) const
{
    AiPreparedRequest prepared;
    // The key is checked only when the URL passes, so exactly one message is reported.
    prepared.error = aiBaseUrlError(m_baseUrl);
    if (prepared.error.isEmpty())
        prepared.error = aiApiKeyError(m_apiKey);
    if (!prepared.error.isEmpty())
        return prepared;

    prepared.request.url = aiCompletionsUrl(m_baseUrl);
    prepared.request.headers = {
        {"Content-Type", "application/json; charset=utf-8"},
        {"Authorization", "Bearer " + m_apiKey.toLatin1()},
        {"User-Agent", "Orvelle"},
    };
    prepared.request.body =
        aiChatRequestBody(m_model, aiSystemPrompt(m_clock().toLocalTime().date()), prompt);
    return prepared;
}
