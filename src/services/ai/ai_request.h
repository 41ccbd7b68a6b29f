#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// The system prompt put in front of every request: the assistant's role, the given local date
// and the JSON block in which proposed events come back.
QString aiSystemPrompt(QDate today);

// The chat-completions body as compact UTF-8 JSON with its members in a fixed order
// (model, messages, stream); non-ASCII characters are written as themselves.
QByteArray aiChatRequestBody(const QString& model, const QString& systemPrompt,
                             const QString& prompt);
