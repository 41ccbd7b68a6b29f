#pragma once

#include "ical_item.h"

#include <QDate>
#include <QList>
#include <QString>

#include <libical/ical.h>
#include <optional>

// A habit's check-ins in the form other calendars read: the habit is a daily to-do, and each
// checked-in day is that day's instance, overridden (RECURRENCE-ID, same UID) as COMPLETED.
// Orvelle's own X-ORVELLE-STREAK-DATES stays beside them, as it keeps exact times.
namespace ical {

class ZoneBook;

// What an overridden instance says about its day.
struct InstanceState
{
    QString uid;
    QDate day;
    bool completed = false;
};
// Reads a component with a RECURRENCE-ID; null with the fault (field RECURRENCE-ID) when its
// time cannot be read.
std::optional<InstanceState> readInstance(icalcomponent* component, ZoneBook& zones,
                                          icalcomponent* calendar, IcalError* error);

// The habit once its instances are counted: a day an instance marks done is checked in, a
// day an instance leaves open is not, and every other day stays as the habit's own list has it.
PlanEvent withInstances(const PlanEvent& habit, const QList<InstanceState>& instances);

// An overridden instance that came with an event's extras: another client's, or Orvelle's own
// from an earlier write.
struct KeptInstance
{
    icalcomponent* component;
    QDate day;
};

// The instances to write beside an event. A habit's kept ones are done or open as its
// check-ins say of their day, and name the habit's own time that day; each check-in day that
// none of them names gets a completed instance; days before the habit's first are no instances
// of its rule. Another recurring item's kept instances come back as they were. The caller owns
// them.
QList<icalcomponent*> newInstances(const PlanEvent& event, const QDateTime& stamp,
                                   const QList<KeptInstance>& kept);

} // namespace ical
