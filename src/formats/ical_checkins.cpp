/*
 * Turns a habit's check-in days into overridden instances of its daily rule, and folds such
 * instances back into the habit's check-in list. When writing, newInstances first reuses the kept
 * instances: each gets a RECURRENCE-ID at the habit's time on its day and is marked done or open.
 * It then adds a fresh completed VTODO for each remaining check-in day, skipping days before the
 * habit's first local day. When reading, readInstance reduces each overridden component to its
 * UID, its local day and whether it is completed, and withInstances merges those states into the
 * streak dates. Days are compared as local dates throughout.
 */
#include "ical_checkins.h"

#include "ical_event.h"
#include "ical_times.h"

#include <QSet>

namespace ical {

namespace {

// The habit's instance on a local day: its daily start time on that day, in the start's own
// form (local or UTC), as the daily rule repeats it.
QDateTime instanceOn(const QDateTime& start, QDate day)
{
    // Takes the start's local time of day and places it on the given local day. A UTC start is
    // converted back afterwards, so a 07:00 local habit stays at 07:00 local even on a day whose
    // UTC offset differs.
    const QDateTime local(day, start.toLocalTime().time());
    return start.timeSpec() == Qt::UTC ? local.toUTC() : local;
}

bool isCompleted(icalcomponent* c)
{
    icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
    // Either a COMPLETED status or any COMPLETED property counts as done.
    return (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
           icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY);
}

void removeAll(icalcomponent* c, icalproperty_kind kind)
{
    // Always re-reads the first property of the kind, because removing one would break a running
    // iteration. Each removed property is freed here.
    while (icalproperty* p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

// The instance done or open, as the habit now says; untouched when it already says so.
void markDone(icalcomponent* c, bool done, const QDateTime& stamp)
{
    if (isCompleted(c) == done)
        return;
    // All four are replaced together, so a stale PERCENT-COMPLETE, COMPLETED or second STATUS
    // cannot contradict the new state.
    for (const icalproperty_kind kind : {ICAL_STATUS_PROPERTY, ICAL_COMPLETED_PROPERTY,
                                         ICAL_PERCENTCOMPLETE_PROPERTY, ICAL_DTSTAMP_PROPERTY})
        removeAll(c, kind);
    icalcomponent_add_property(c, icalproperty_new_dtstamp(utcTime(stamp)));
    icalcomponent_add_property(
        c, icalproperty_new_status(done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
    if (done)
        icalcomponent_add_property(c, icalproperty_new_completed(utcTime(stamp)));
}

icalcomponent* newCompleted(const PlanEvent& habit, const QDateTime& at, qint64 length,
                            const QDateTime& stamp)
{
    icalcomponent* c = icalcomponent_new(ICAL_VTODO_COMPONENT);
    icalcomponent_add_property(c, icalproperty_new_uid(habit.id().toUtf8().constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(utcTime(stamp)));
    // RECURRENCE-ID and DTSTART both name the instance time, and the habit's UID ties the instance
    // to the habit.
    icalcomponent_add_property(c, newDateTimeProperty(ICAL_RECURRENCEID_PROPERTY, at));
    if (!habit.title().isEmpty())
        icalcomponent_add_property(c,
                                   icalproperty_new_summary(textValue(habit.title()).constData()));
    icalcomponent_add_property(c, newDateTimeProperty(ICAL_DTSTART_PROPERTY, at));
    // A length of -1 means the habit has no end, so no DUE is written.
    if (length >= 0)
        icalcomponent_add_property(c, newDateTimeProperty(ICAL_DUE_PROPERTY, at.addSecs(length)));
    icalcomponent_add_property(c, icalproperty_new_status(ICAL_STATUS_COMPLETED));
    icalcomponent_add_property(c, icalproperty_new_completed(utcTime(stamp)));
    return c;
}

} // namespace

QList<icalcomponent*> newInstances(const PlanEvent& event, const QDateTime& stamp,
                                   const QList<KeptInstance>& kept)
{
    QList<icalcomponent*> instances;
    // Without a rule to anchor to (not a habit, or a habit without a start), kept instances are
    // cloned unchanged.
    if (!event.isHabit() || !event.startTime()) {
        for (const KeptInstance& instance : kept)
            instances.append(icalcomponent_new_clone(instance.component));
        return instances;
    }
    const QDateTime& start = *event.startTime();
    const QDate firstDay = start.toLocalTime().date();
    // Each instance keeps the habit's length in seconds from start to end, or -1 when there is no
    // end.
    const qint64 length = event.endTime() ? start.secsTo(*event.endTime()) : -1;
    QSet<QDate> checkedIn;
    for (const QDateTime& day : event.streakDates().value_or(QList<QDateTime>()))
        checkedIn.insert(day.toLocalTime().date());

    QSet<QDate> written;
    for (const KeptInstance& instance : kept) {
        // Kept instances before the first day are dropped, and for each day only the first kept
        // instance is written.
        if (instance.day < firstDay || written.contains(instance.day))
            continue;
        written.insert(instance.day);
        icalcomponent* c = icalcomponent_new_clone(instance.component);
        // The old RECURRENCE-ID is replaced so it names the habit's current time on that day. If
        // the start moved from 07:00 to 08:00, a kept instance follows it to 08:00.
        removeAll(c, ICAL_RECURRENCEID_PROPERTY);
        icalcomponent_add_property(
            c, newDateTimeProperty(ICAL_RECURRENCEID_PROPERTY, instanceOn(start, instance.day)));
        markDone(c, checkedIn.contains(instance.day), stamp);
        instances.append(c);
    }
    // Check-in days that no kept instance covered get a new instance, and repeated check-ins on
    // one day give only one.
    for (const QDateTime& checkIn : event.streakDates().value_or(QList<QDateTime>())) {
        const QDate day = checkIn.toLocalTime().date();
        if (day < firstDay || written.contains(day))
            continue;
        written.insert(day);
        instances.append(newCompleted(event, instanceOn(start, day), length, stamp));
    }
    return instances;
}

std::optional<InstanceState> readInstance(icalcomponent* component, ZoneBook& zones,
                                          icalcomponent* calendar, IcalError* error)
{
    icalproperty* id = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
    IcalError fault;
    // A missing RECURRENCE-ID fails like an unreadable one, always naming the field RECURRENCE-ID.
    const auto at = id ? readDateTime(id, zones, calendar, &fault) : std::nullopt;
    if (!at) {
        *error = {fault.fault, 0, QStringLiteral("RECURRENCE-ID"), fault.detail, {}};
        return std::nullopt;
    }
    return InstanceState{QString::fromUtf8(icalcomponent_get_uid(component)),
                         at->toLocalTime().date(), isCompleted(component)};
}

PlanEvent withInstances(const PlanEvent& habit, const QList<InstanceState>& instances)
{
    QList<QDate> done;
    QSet<QDate> open;
    for (const InstanceState& instance : instances) {
        // Instances of any other UID are ignored.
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
    // An existing check-in stays unless an instance leaves its day open and none marks it done, so
    // done wins over open on the same day.
    for (const QDateTime& day : own) {
        const QDate date = day.toLocalTime().date();
        if (!open.contains(date) || done.contains(date)) {
            days.append(day);
            kept.insert(date);
        }
    }
    // Done days not already listed are added at local midnight, each once. For example, own {Mar 3
    // 07:12} with Mar 3 open and Mar 4 done gives {Mar 4 00:00}.
    for (const QDate date : done) {
        if (!kept.contains(date)) {
            days.append(QDateTime(date, QTime(0, 0)));
            kept.insert(date);
        }
    }
    // When the list comes out equal, the habit is returned as it came rather than a copy.
    if (days == own)
        return habit;
    return habit.copyWith({.streakDates = days});
}

} // namespace ical
