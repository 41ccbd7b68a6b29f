#pragma once

#include "ical_item.h"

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

class ZoneBook;

// The IANA name of the local zone, or empty when it has none (local times are then floating).
QString localZoneId();

// True when the value's year is one iCalendar holds (kFirstYear to kLastYear).
bool isWritable(const QDateTime& value);

// A value as a UTC time (DTSTAMP, COMPLETED), to the second.
icaltimetype utcTime(const QDateTime& value);

// A DATE-TIME property (DTSTART, DUE, …) holding value.
icalproperty* newDateTimeProperty(icalproperty_kind kind, const QDateTime& value);
// A DATE property (DUE;VALUE=DATE:…).
icalproperty* newDateProperty(icalproperty_kind kind, QDate date);

// Reads a DATE or DATE-TIME property: TZID times are converted to local time, floating times
// and dates are local (a date at its midnight). A TZID that names no zone of the system's zone
// data is looked up in calendar's VTIMEZONEs through zones (calendar may be null), and one
// that neither knows is a local wall time. Null with the fault and its detail (the value, or
// the zone's name) when the value is no time, its year is outside kFirstYear to kLastYear or
// its zone cannot be followed.
std::optional<QDateTime> readDateTime(icalproperty* property, ZoneBook& zones,
                                      icalcomponent* calendar, IcalError* error);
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
