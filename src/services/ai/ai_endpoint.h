#pragma once

#include <QString>
#include <QUrl>

// Checks shared by the chat client and its settings. Each returns an empty text when the value
// is usable, else why not (never quoting the key).

// The base URL must be an https address; plain http only to this machine, since the key would
// travel in the clear.
QString aiBaseUrlError(const QString& baseUrl);

// A bearer token is printable ASCII without blanks; anything else could break the header apart.
QString aiApiKeyError(const QString& apiKey);

// Where requests go: the base URL followed by "/v1/chat/completions".
QUrl aiCompletionsUrl(const QString& baseUrl);
