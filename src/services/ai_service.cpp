#include "ai_service.h"

#include "ai_request.h"

#include <QHostAddress>
#include <QUrl>

namespace {

bool isLoopbackHost(const QString& host)
{
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// The URL requests go to, or an error that says why there is none.
QString endpointError(const QString& baseUrl, const QUrl& url)
{
    if (baseUrl.isEmpty())
        return QStringLiteral("no endpoint base URL is configured");
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the endpoint base URL \"%1\" is not a valid URL").arg(baseUrl);
    if (url.scheme() == QLatin1String("https"))
        return {};
    // The key travels in the clear over plain HTTP, so only a service on this machine may get it.
    if (url.scheme() == QLatin1String("http") && isLoopbackHost(url.host()))
        return {};
    return QStringLiteral("the endpoint base URL \"%1\" must use https").arg(baseUrl);
}

QString apiKeyError(const QString& apiKey)
{
    if (apiKey.isEmpty())
        return QStringLiteral("no API key is configured");
    // A bearer token is printable ASCII; anything else could break the header apart.
    for (const QChar c : apiKey) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return QStringLiteral("the API key contains characters not allowed in a header");
    }
    return {};
}

} // namespace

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
    return new AiStream([this, prompt] { return prepareRequest(prompt); }, m_timeouts, this);
}

AiPreparedRequest AIService::prepareRequest(const QString& prompt) const
{
    AiPreparedRequest prepared;
    const QUrl url(m_baseUrl + QLatin1String("/v1/chat/completions"), QUrl::StrictMode);
    prepared.error = endpointError(m_baseUrl, url);
    if (prepared.error.isEmpty())
        prepared.error = apiKeyError(m_apiKey);
    if (!prepared.error.isEmpty())
        return prepared;

    prepared.request.setUrl(url);
    prepared.request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    prepared.request.setRawHeader("Authorization", "Bearer " + m_apiKey.toLatin1());
    // HTTP/2 carries no reason phrase, which a failed status shows.
    prepared.request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect is shown as its status rather than followed with the key.
    prepared.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                  QNetworkRequest::ManualRedirectPolicy);
    prepared.body =
        aiChatRequestBody(m_model, aiSystemPrompt(m_clock().toLocalTime().date()), prompt);
    return prepared;
}
