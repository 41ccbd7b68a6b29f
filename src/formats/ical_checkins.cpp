#include "ical_checkins.h"

#include "ical_times.h"

#include <QSet>

namespace ical {

namespace {

// The habit's instance on a local day: its daily start time on that day, in the start's own
// form (local or UTC), as the daily rule repeats it.
QDateTime instanceOn(const QDateTime& start, QDate day)
{
    const QDateTime local(day, start.toLocalTime().time());
    return start.timeSpec() == Qt::UTC ? local.toUTC() : local;
}

} // namespace

QList<icalcomponent*> newCheckInInstances(const PlanEvent& habit, const QDateTime& stamp)
{
    QList<icalcomponent*> instances;
    if (!habit.isHabit() || !habit.startTime() || !habit.streakDates())
        return instances;
    const QDateTime& start = *habit.startTime();
    const qint64 length = habit.endTime() ? start.secsTo(*habit.endTime()) : -1;
    QSet<QDate> written;
    for (const QDateTime& checkIn : *habit.streakDates()) {
        const QDate day = checkIn.toLocalTime().date();
        // Days before the first one are no instance of the rule.
        if (day < start.toLocalTime().date() || written.contains(day))
            continue;
        written.insert(day);
        const QDateTime at = instanceOn(start, day);
        icalcomponent* c = icalcomponent_new(ICAL_VTODO_COMPONENT);
        icalcomponent_add_property(c, icalproperty_new_uid(habit.id().toUtf8().constData()));
        icalcomponent_add_property(c, icalproperty_new_dtstamp(utcTime(stamp)));
        icalcomponent_add_property(c, newDateTimeProperty(ICAL_RECURRENCEID_PROPERTY, at));
        if (!habit.title().isEmpty())
            icalcomponent_add_property(
                c, icalproperty_new_summary(habit.title().toUtf8().constData()));
        icalcomponent_add_property(c, newDateTimeProperty(ICAL_DTSTART_PROPERTY, at));
        if (length >= 0)
            icalcomponent_add_property(c,
                                       newDateTimeProperty(ICAL_DUE_PROPERTY, at.addSecs(length)));
        icalcomponent_add_property(c, icalproperty_new_status(ICAL_STATUS_COMPLETED));
        icalcomponent_add_property(c, icalproperty_new_completed(utcTime(stamp)));
        instances.append(c);
    }
    return instances;
}

std::optional<InstanceState> readInstance(icalcomponent* component, icalcomponent* calendar)
{
    icalproperty* id = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
    const auto at = id ? readDateTime(id, calendar) : std::nullopt;
    if (!at)
        return std::nullopt;
    icalproperty* status = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY);
    const bool completed = (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
                           icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY);
    return InstanceState{QString::fromUtf8(icalcomponent_get_uid(component)),
                         at->toLocalTime().date(), completed};
}

PlanEvent withInstances(const PlanEvent& habit, const QList<InstanceState>& instances)
{
    QList<QDate> done;
    QSet<QDate> open;
    for (const InstanceState& instance : instances) {
        if (instance.uid != habit.id())
            continue;
        if (instance.completed)
            done.append(instance.day);
        else
            open.insert(instance.day);
    }
    if (done.isEmpty() && open.isEmpty())
        return habit;

    const QList<QDateTime> own = habit.streakDates().value_or(QList<QDateTime>());
    QList<QDateTime> days;
    QSet<QDate> kept;
    for (const QDateTime& day : own) {
        const QDate date = day.toLocalTime().date();
        if (!open.contains(date) || done.contains(date)) {
            days.append(day);
            kept.insert(date);
        }
    }
    for (const QDate date : done) {
        if (!kept.contains(date)) {
            days.append(QDateTime(date, QTime(0, 0)));
            kept.insert(date);
        }
    }
    if (days == own)
        return habit;
    return habit.copyWith({.streakDates = days});
}

} // namespace ical
