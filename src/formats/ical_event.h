#pragma once

#include "ical_item.h"

#include <QDateTime>
#include <QString>

#include <libical/ical.h>
#include <optional>

// One plan event as a VTODO or VEVENT and back (libical's side of the formats).
namespace ical {

struct LineScan;
class ZoneBook;

// A text as libical should write it: without control characters other than tab and line
// break, which it would write raw and no parser reads back.
QByteArray textValue(const QString& text);

// The component of one event (a VTODO, or a VEVENT when own, its extras' component, is one),
// stamped with stamp (DTSTAMP, LAST-MODIFIED, COMPLETED of a done task), with own's properties
// and sub-components. The caller owns it. Fails, naming the field, for a date-time outside the
// years iCalendar holds or an id with control characters, which no calendar reads back.
icalcomponent* newComponent(const PlanEvent& event, const QDateTime& stamp, icalcomponent* own,
                            IcalError* error);

// Where a component is read: its calendar (may be null) resolves TZIDs through its
// VTIMEZONEs, and the scanned text gives the properties' lines and source values.
struct ComponentSource
{
    ZoneBook* zones = nullptr;
    icalcomponent* calendar = nullptr;
    const LineScan* scan = nullptr;
    int begin = -1; // the index of the component's BEGIN line in scan
};

// A VTODO or VEVENT as read: its extras hold only its own component's part, whose TZIDs are
// listed so the zones they need can be kept beside it.
struct ComponentReading
{
    IcalItem item;
    QList<QByteArray> zoneIds;
};
// Fails with the fault, the field and its line.
std::optional<ComponentReading> readComponent(icalcomponent* component,
                                              const ComponentSource& source, IcalError* error);

// The line of the component's property named field, else the component's own line.
int lineOf(const ComponentSource& source, const QString& field);

} // namespace ical
