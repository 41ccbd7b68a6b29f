#pragma once

#include "models/plan_event.h"

#include <QDate>
#include <QList>
#include <QString>

#include <libical/ical.h>
#include <optional>

// A habit's check-ins in the form other calendars read: the habit is a daily to-do, and each
// checked-in day is that day's instance, overridden (RECURRENCE-ID, same UID) as COMPLETED.
// Orvelle's own X-ORVELLE-STREAK-DATES stays beside them, as it keeps exact times.
namespace ical {

// One completed instance per check-in day from the habit's first day on. The caller owns them.
QList<icalcomponent*> newCheckInInstances(const PlanEvent& habit, const QDateTime& stamp);

// What an overridden instance says about its day.
struct InstanceState
{
    QString uid;
    QDate day;
    bool completed = false;
};
// Null when the component has no readable RECURRENCE-ID.
std::optional<InstanceState> readInstance(icalcomponent* component, icalcomponent* calendar);

// The habit once its instances are counted: a day an instance marks done is checked in, a
// day an instance leaves open is not, and every other day stays as the habit's own list has it.
PlanEvent withInstances(const PlanEvent& habit, const QList<InstanceState>& instances);

} // namespace ical
