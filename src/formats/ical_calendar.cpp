/*
 * Builds whole iCalendar texts and single CalDAV resources from plan events, and reads them back,
 * by combining the component, instance and zone helpers. Each write starts from a fresh VCALENDAR.
 * It first gathers every local time the events will be written with, so that one local VTIMEZONE
 * covers them all, and adds that zone before any event. It then adds each event's component
 * followed by its overridden instances. The resource write also carries over the zones kept in the
 * extras, skipping any TZID already present. Both reads go through readText, and readResource also
 * insists on exactly one item.
 */
#include "ical_calendar.h"

#include "ical_checkins.h"
#include "ical_event.h"
#include "ical_extras.h"
#include "ical_handle.h"
#include "ical_reader.h"
#include "ical_times.h"

namespace ical {

namespace {

constexpr char kProductId[] = "-//Orvelle//Orvelle//ZH";

// Uses libical's reentrant serializer, copies its text into the QByteArray and then frees
// libical's buffer, so the result does not depend on that buffer.
QByteArray textOf(icalcomponent* component)
{
    char* text = icalcomponent_as_ical_string_r(component);
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

// A calendar holding only VERSION 2.0 and PRODID. The ComponentPtr owns it and frees it on any
// early return.
ComponentPtr newCalendar()
{
    ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    return calendar;
}

// The local times an event and its instances are written with, for the local VTIMEZONE.
void addZoned(QList<QDateTime>& zoned, const PlanEvent& e, const QList<KeptInstance>& kept)
{
    // Start, end and deadline are collected only when set.
    QList<QDateTime> values;
    for (const auto& value : {e.startTime(), e.endTime(), e.deadline()}) {
        if (value)
            values.append(*value);
    }
    // The check-in instances fall on the check-in days, the kept ones on theirs.
    if (e.isHabit())
        values.append(e.streakDates().value_or(QList<QDateTime>()));
    for (const KeptInstance& instance : kept)
        values.append(QDateTime(instance.day, QTime(0, 0)));
    // Only values isWritable accepts reach newLocalVTimezone, so the zone never has to cover a
    // time the component writer would refuse.
    for (const QDateTime& value : std::as_const(values)) {
        if (isWritable(value))
            zoned.append(value);
    }
}

// The event's component, then its instances.
bool addEvent(icalcomponent* calendar, const PlanEvent& e, const ExtrasParts& extras,
              const QDateTime& stamp, IcalError* error)
{
    // When newComponent fails, error is already set and nothing has been added. Otherwise the
    // calendar takes ownership of the component, and then of each instance.
    icalcomponent* component = newComponent(e, stamp, extras.own(), error);
    if (!component)
        return false;
    icalcomponent_add_component(calendar, component);
    for (icalcomponent* instance : newInstances(e, stamp, extras.instances()))
        icalcomponent_add_component(calendar, instance);
    return true;
}

QByteArray tzidOf(icalcomponent* vtimezone)
{
    icalproperty* tzid = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY);
    return tzid ? QByteArray(icalproperty_get_tzid(tzid)) : QByteArray();
}

} // namespace

std::optional<QByteArray> writeCalendar(const QList<PlanEvent>& events, const QDateTime& stamp,
                                        IcalError* error)
{
    // Zones for all events are collected before any component is added, so the VTIMEZONE comes
    // before every event that refers to it.
    ComponentPtr calendar = newCalendar();
    QList<QDateTime> zoned;
    for (const PlanEvent& e : events)
        addZoned(zoned, e, {});
    if (icalcomponent* vtimezone = newLocalVTimezone(zoned))
        icalcomponent_add_component(calendar.get(), vtimezone);
    // A whole-calendar write has no extras, so there are no kept instances or foreign zones, and
    // habits get only the completed instances of their check-in days.
    const ExtrasParts none;
    for (const PlanEvent& e : events) {
        // The first event that fails drops the whole calendar, which ComponentPtr frees, and error
        // keeps that event's fault.
        if (!addEvent(calendar.get(), e, none, stamp, error))
            return std::nullopt;
    }
    return textOf(calendar.get());
}

std::optional<IcalReading> readCalendar(const QByteArray& text, IcalError* error)
{
    return readText(text, "VCALENDAR", error);
}

std::optional<QByteArray> writeResource(const PlanEvent& event, const IcalExtras& extras,
                                        const QDateTime& stamp, IcalError* error)
{
    const auto parts = ExtrasParts::parse(extras, error);
    if (!parts)
        return std::nullopt;
    ComponentPtr calendar = newCalendar();
    QList<QDateTime> zoned;
    // The kept instances' days are counted too, so the local zone also spans them.
    addZoned(zoned, event, parts->instances());
    QList<QByteArray> zoneIds;
    if (icalcomponent* vtimezone = newLocalVTimezone(zoned)) {
        zoneIds.append(tzidOf(vtimezone));
        icalcomponent_add_component(calendar.get(), vtimezone);
    }
    // The zones another client's parts name, once each; Orvelle's own wins over its namesake.
    for (icalcomponent* zone : parts->zones()) {
        // The local zone is added first and its TZID recorded, so a kept zone with the same name
        // is skipped, and a TZID named twice in the parts is written once.
        if (zoneIds.contains(tzidOf(zone)))
            continue;
        zoneIds.append(tzidOf(zone));
        // The kept zone is cloned, because parts still owns its own copy.
        icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(zone));
    }
    if (!addEvent(calendar.get(), event, *parts, stamp, error))
        return std::nullopt;
    return textOf(calendar.get());
}

std::optional<IcalItem> readResource(const QByteArray& text, IcalError* error)
{
    auto reading = readText(text, "VCALENDAR", error);
    if (!reading)
        return std::nullopt;
    // Merged components count toward the detail. For example, two VTODOs sharing a UID, read as
    // one item plus one merged, report "2".
    if (reading->items.size() != 1 || reading->merged > 0) {
        *error = {IcalFault::NotOneItem,
                  0,
                  {},
                  QString::number(reading->items.size() + reading->merged),
                  {}};
        return std::nullopt;
    }
    return reading->items.first();
}

std::optional<QByteArray> componentText(const PlanEvent& event, const QDateTime& stamp,
                                        IcalError* error)
{
    // With no own component (nullptr), only the mapped fields are written. ComponentPtr frees the
    // component once it is serialized.
    ComponentPtr component(newComponent(event, stamp, nullptr, error));
    if (!component)
        return std::nullopt;
    return textOf(component.get());
}

} // namespace ical
