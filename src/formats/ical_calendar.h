#pragma once

#include "ical_event.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Whole iCalendar files (RFC 5545) of plan events, and the text of one event's component.
namespace ical {

// Why a text was refused: the line (1-based, 0 when no line is to blame) and the reason.
struct IcalError
{
    int line = 0;
    QString reason;
    QString message() const;
};

// A VCALENDAR with a VTIMEZONE for the local times, one component per event and a completed
// instance per check-in day of a habit (ical_checkins.h). Fails, naming the event and the
// field, for a date-time iCalendar cannot hold.
std::optional<QByteArray> writeCalendar(const QList<PlanEvent>& events, const QDateTime& stamp,
                                        QString* error);

// Every VTODO and VEVENT of the text, or nothing and the first fault: a text that is not
// UTF-8, a line that is no content line, BEGIN and END that do not pair, a value that does not
// parse, a value Orvelle cannot keep. Overridden instances (RECURRENCE-ID) are no events of
// their own: they check their habit in or out on their day.
std::optional<QList<IcalItem>> readCalendar(const QByteArray& text, IcalError* error);

// One event's component as text, for a sync that writes events one at a time; its TZIDs
// name the local zone.
std::optional<QString> componentText(const PlanEvent& event, const QDateTime& stamp,
                                     const IcalExtras& extras, QString* error);
// Reads one VTODO or VEVENT text; TZIDs that are no zone name are read as local wall times.
std::optional<IcalItem> readComponentText(const QString& text, IcalError* error);

} // namespace ical
