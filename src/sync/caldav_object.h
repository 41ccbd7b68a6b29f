#pragma once

#include "formats/ical_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// One event as a calendar object resource: a VCALENDAR with its VTIMEZONEs, the event's
// component and its overridden instances (another client's among them, kept in the extras).
namespace caldav_object {

std::optional<QByteArray> write(const PlanEvent& event, const ical::IcalExtras& extras,
                                const QDateTime& stamp, ical::IcalError* error);

// The one VTODO or VEVENT of a resource, with its extras.
std::optional<ical::IcalItem> read(const QString& calendarData, ical::IcalError* error);

// What the event holds, independent of when it was written: a SHA-256 over its component
// stamped at a fixed instant, without extras, its date-times as instants. Equal digests mean
// equal events.
std::optional<QByteArray> digest(const PlanEvent& event, ical::IcalError* error);

// The server path of a new event's resource in a collection.
QString hrefFor(const QString& collectionPath, const QString& eventId);

} // namespace caldav_object
