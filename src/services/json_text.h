#pragma once

#include <QString>

// A JSON string literal: quotes and control characters escaped, everything else (Chinese
// included) as it is. Used where member order matters and QJsonDocument, which sorts object
// members by name, cannot write the text.
QString jsonQuoted(const QString& text);
