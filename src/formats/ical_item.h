#pragma once

#include "models/plan_event.h"

#include <QList>
#include <QString>

#include <optional>

// What the iCalendar side of Orvelle hands to the rest of it: events with what other clients
// wrote beside them, and faults as codes. libical stays behind this face.
namespace ical {

// The years iCalendar holds for Orvelle: libical writes a later year as 00000000T000000 and
// reads none as valid, and QDate has no year 0.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 3000;
// Components inside components: VCALENDAR > VTODO > VALARM is 3; deeper texts are refused
// before libical, whose parser and tree walks recurse, sees them.
constexpr int kMaxNesting = 16;
// The work of the time zones a text describes itself (a VTIMEZONE whose name no zone data
// knows): one step per change (an observance's start, an RDATE, a rule's occurrence) and per
// year a rule is followed, up to kLastYear. A real zone takes a few thousand; the zones of one
// text share the steps.
constexpr int kMaxZoneSteps = 50000;

enum class IcalFault
{
    // The lines; line says where.
    Empty,
    NotUtf8,
    FoldedFirst,         // a folded line that continues no line
    NotContentLine,      // detail: the line's beginning
    WrongFirstComponent, // field: the component the text must begin with
    OutsideComponent,    // detail: the line's beginning
    EndWithoutBegin,     // field: the END's component, detail: the open one
    NeverClosed,         // field: the component
    NestingTooDeep,      // detail: kMaxNesting

    // The values; field names the property (or, when writing, the plan event's field).
    Unreadable,          // libical read nothing at all
    BadValue,            // libical cannot read the property
    BadOrvelleValue,     // detail: the value
    NotADateTime,        // detail: the value
    YearOutOfRange,      // outside kFirstYear to kLastYear; detail: the value when reading
    NegativeDuration,    // a DURATION; detail: the value
    UidTooLong,          // detail: the byte limit
    UidControlCharacter, // no calendar reads such an id back
    ZoneTooCostly,       // beyond kMaxZoneSteps; detail: the zone's name
    ZoneRuleUnsupported, // not a yearly rule by month, day and weekday; detail: the zone
    NotOneItem,          // a resource; detail: how many
};

// Why a text was refused or an event could not be written. Reading: line is 1-based (0 when
// no line is to blame) and field a property. Writing: title names the event and field is a
// plan event's field ("startTime").
struct IcalError
{
    IcalFault fault = IcalFault::Unreadable;
    int line = 0;
    QString field;
    QString detail;
    std::optional<QString> title;
};

// What a component holds beyond what a plan event maps: other clients' properties and X-
// properties, alarms, sub-components, the overridden instances of a recurring item and the
// VTIMEZONEs they name. Kept as iCalendar text (the item's kind with only those, then the
// rest), so a sync can store it beside the event and give it back when it writes the event.
struct IcalExtras
{
    QString text;
    bool isEmpty() const { return text.isEmpty(); }
};

struct IcalItem
{
    PlanEvent event;
    IcalExtras extras;
};

// The items of a text, one per UID: a later component with the UID of an earlier one replaces
// it, as an import replaces an event with the same id, and is counted in merged.
struct IcalReading
{
    QList<IcalItem> items;
    int merged = 0;
};

} // namespace ical
