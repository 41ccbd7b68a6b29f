#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <libical/ical.h>
#include <optional>

// Date-times between plan events and iCalendar. Local times are written with the TZID of the
// local zone (its VTIMEZONE comes from vtimezone()), UTC ones with "Z". iCalendar counts whole
// seconds and names a repeated hour once, so a value that its standard form cannot give back
// exactly also carries its instant in an X-ORVELLE-INSTANT parameter.
namespace ical {

// The IANA name of the local zone, or empty when it has none (local times are then floating).
QString localZoneId();

// True when the value's year is one libical writes (1 to 3000).
bool isWritable(const QDateTime& value);

// A value as a UTC time (DTSTAMP, COMPLETED), to the second.
icaltimetype utcTime(const QDateTime& value);

// A DATE-TIME property (DTSTART, DUE, …) holding value.
icalproperty* newDateTimeProperty(icalproperty_kind kind, const QDateTime& value);

// Reads a DATE or DATE-TIME property: TZID times are converted to local time, floating times
// and dates are local (a date at its midnight). calendar resolves TZIDs that are not IANA or
// Windows names through its VTIMEZONE; may be null.
std::optional<QDateTime> readDateTime(icalproperty* property, icalcomponent* calendar);
// True when the property holds a DATE (an all-day value).
bool isDate(icalproperty* property);

// The exact text of X-ORVELLE values: "20261205T070000.250+0800" (local, with the offset of the
// instant) or "20261205T070000Z" (UTC); milliseconds only when not zero.
QString exactText(const QDateTime& value);
std::optional<QDateTime> parseExactText(const QString& text);

// A VTIMEZONE for the local zone that covers every year of the local values, or null when
// there is no local zone name or no local value.
icalcomponent* newLocalVTimezone(const QList<QDateTime>& values);

} // namespace ical
