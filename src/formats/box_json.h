#pragma once

#include "boxstore/value.h"

#include <QByteArray>
#include <QString>

// JSON in and out of box values, keeping the order of object members (QJsonObject would sort
// them, and the order of maps is part of what the box files store).
namespace box_json {

// null, booleans, integers, doubles (always with a fraction digit, so 15.0 stays a double),
// texts, lists as arrays, maps as objects (keys as text), date-times as dateTime() writes
// them. Objects are written as null.
QString write(const box::Value& value);

// "yyyy-MM-ddTHH:mm:ss.zzz" and a zone: UTC ones in UTC with "Z", local ones in local time with
// their UTC offset (which tells the two instants of a repeated hour apart). Years outside 0000
// to 9999 (ISO 8601, 0000 being 1 BC) get a sign and six digits: "-000123", "+012345".
QString dateTime(const QDateTime& value);

// A year as ISO 8601 writes it: 0000 to 9999 as four digits (0000 being 1 BC), any other with
// its sign and six digits ("-000123", "+012345").
QString isoYear(int year);

// "+08:00", "-04:56:02": seconds only when the offset has them (mean solar time of old dates).
QString utcOffset(int seconds);

// Parses one JSON document: numbers without fraction or exponent become integers, others
// doubles; objects become maps in their order. On failure returns null and sets *error
// (with the byte offset).
box::Value parse(const QByteArray& json, QString* error);

// Accepts what dateTime() writes, seconds and milliseconds optional: with "Z" a UTC date-time,
// with an offset a local one at that instant, without either a local one at that wall time.
// Returns an invalid date-time for anything else, and for instants a box cannot hold.
QDateTime parseDateTime(const QString& text);

} // namespace box_json
