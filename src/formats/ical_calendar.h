#pragma once

#include "ical_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Whole iCalendar files (RFC 5545) of plan events, and calendar object resources: a VCALENDAR
// with one event, as a CalDAV sync reads and writes them.
namespace ical {

// A VCALENDAR with a VTIMEZONE for the local times, one component per event and a completed
// instance per check-in day of a habit (ical_checkins.h). Fails, naming the event by its title
// and the field, for a value no calendar could read back.
std::optional<QByteArray> writeCalendar(const QList<PlanEvent>& events, const QDateTime& stamp,
                                        IcalError* error);

// Every VTODO and VEVENT of the text, or nothing and the first fault: a text that is not
// UTF-8, a line that is no content line, BEGIN and END that do not pair or nest too deep, a
// value that does not parse, a value Orvelle cannot keep, a zone too costly to follow.
// Overridden instances (RECURRENCE-ID) are no events of their own: they check their habit in
// or out on their day, and stay in its extras.
std::optional<IcalReading> readCalendar(const QByteArray& text, IcalError* error);

// One event as a resource: its component with the extras it was read with (so another
// client's properties, alarms and overridden instances come back), its check-in instances and
// the VTIMEZONEs they need.
std::optional<QByteArray> writeResource(const PlanEvent& event, const IcalExtras& extras,
                                        const QDateTime& stamp, IcalError* error);
// The one item of a resource; a resource with none or more (two components with one UID
// included) is refused.
std::optional<IcalItem> readResource(const QByteArray& text, IcalError* error);

// The event's own component without extras, for comparing events by what they hold.
std::optional<QByteArray> componentText(const PlanEvent& event, const QDateTime& stamp,
                                        IcalError* error);

} // namespace ical
