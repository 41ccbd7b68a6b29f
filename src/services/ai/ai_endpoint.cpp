/*
 * Validates the endpoint base URL and the API key, each returning an empty text when usable, and
 * builds the completions URL by appending a fixed path to the base.
 */
#include "ai_endpoint.h"

#include "services/private_transport.h"

QUrl aiCompletionsUrl(const QString& baseUrl)
{
    return QUrl(baseUrl + QLatin1String("/v1/chat/completions"), QUrl::StrictMode);
}

QString aiBaseUrlError(const QString& baseUrl)
{
    if (baseUrl.isEmpty())
        return QStringLiteral("no endpoint base URL is configured");
    const QUrl url = aiCompletionsUrl(baseUrl);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return QStringLiteral("the endpoint base URL \"%1\" is not a valid URL").arg(baseUrl);
    if (isPrivateTransport(url))
        return {};
    return QStringLiteral("the endpoint base URL \"%1\" must use https").arg(baseUrl);
}

QString aiApiKeyError(const QString& apiKey)
{
    if (apiKey.isEmpty())
        return QStringLiteral("no API key is configured");
    for (const QChar c : apiKey) {
        // Space, control characters, DEL and all non-ASCII fail; e.g. a tab (0x09) or "é" (0xE9).
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return QStringLiteral("the API key contains characters not allowed in a header");
    }
    return {};
}
