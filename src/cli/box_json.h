#pragma once

#include "boxstore/value.h"

#include <QByteArray>
#include <QString>

// JSON in and out of box values, keeping the order of object members (QJsonObject would sort
// them, and the order of maps is part of what the box files store).
namespace box_json {

// null, booleans, integers, doubles (always with a fraction digit, so 15.0 stays a double),
// texts, lists as arrays, maps as objects (keys as text), date-times as
// "yyyy-MM-ddTHH:mm:ss.zzz" (UTC ones with a trailing Z). Objects are written as null.
QString write(const box::Value& value);
QString dateTime(const QDateTime& value);

// Parses one JSON document: numbers without fraction or exponent become integers, others
// doubles; objects become maps in their order. On failure returns null and sets *error
// (with the byte offset).
box::Value parse(const QByteArray& json, QString* error);

// Accepts "yyyy-MM-ddTHH:mm[:ss[.zzz]]" as local time, with a trailing Z or ±HH:mm as an
// instant (kept in UTC). Returns an invalid date-time for anything else.
QDateTime parseDateTime(const QString& text);

} // namespace box_json
