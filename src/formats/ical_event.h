#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QString>

#include <libical/ical.h>
#include <optional>

namespace ical {

// What a component holds beyond what a plan event maps: other clients' properties and X-
// properties, alarms, sub-components. Kept as the text of a component of the same kind
// ("BEGIN:VTODO…END:VTODO") with only those, so a sync can store it beside the event and give
// it back when it writes the event again. The kind (VTODO or VEVENT) is kept too.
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

// The component of one event (a VTODO, or a VEVENT when the extras came from one), stamped
// with stamp (DTSTAMP, LAST-MODIFIED, COMPLETED of a done task). The caller owns it. Fails,
// naming the field, for a date-time outside the years 1 to 9999.
icalcomponent* newComponent(const PlanEvent& event, const QDateTime& stamp,
                            const IcalExtras& extras, QString* error);

// Reads a VTODO or VEVENT. calendar (may be null) resolves TZIDs through its VTIMEZONEs.
// Fails with a reason for a UID that cannot be an id.
std::optional<IcalItem> readComponent(icalcomponent* component, icalcomponent* calendar,
                                      QString* error);

} // namespace ical
