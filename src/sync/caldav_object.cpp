#include "caldav_object.h"

#include "formats/ical_calendar.h"
#include "formats/ical_handle.h"
#include "formats/ical_times.h"

#include <QCryptographicHash>
#include <QUrl>

namespace caldav_object {

std::optional<QByteArray> write(const PlanEvent& event, const ical::IcalExtras& extras,
                                const QDateTime& stamp, ical::IcalError* error)
{
    QString reason;
    ical::ComponentPtr component(ical::newComponent(event, stamp, extras, &reason));
    if (!component) {
        *error = {0, reason};
        return std::nullopt;
    }
    ical::ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Orvelle//Orvelle//ZH"));
    QList<QDateTime> zoned;
    for (const auto& value : {event.startTime(), event.endTime(), event.deadline()}) {
        if (value && ical::isWritable(*value))
            zoned.append(*value);
    }
    if (icalcomponent* vtimezone = ical::newLocalVTimezone(zoned))
        icalcomponent_add_component(calendar.get(), vtimezone);
    icalcomponent_add_component(calendar.get(), component.release());
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

std::optional<ical::IcalItem> read(const QString& calendarData, ical::IcalError* error)
{
    const auto items = ical::readCalendar(calendarData.toUtf8(), error);
    if (!items)
        return std::nullopt;
    if (items->size() != 1) {
        *error = {
            0, QStringLiteral("the resource holds %1 tasks or events, not one").arg(items->size())};
        return std::nullopt;
    }
    return items->first();
}

namespace {

std::optional<QDateTime> inUtc(const std::optional<QDateTime>& value)
{
    return value ? std::optional(value->toUTC()) : std::nullopt;
}

// The event with every date-time as its instant in UTC. Servers may rewrite a time in a zone
// that is UTC (a machine set to Etc/UTC) as a UTC time; it is the same moment.
PlanEvent atInstants(const PlanEvent& e)
{
    PlanEvent::Changes changes{.startTime = inUtc(e.startTime()),
                               .endTime = inUtc(e.endTime()),
                               .deadline = inUtc(e.deadline())};
    if (e.streakDates()) {
        QList<QDateTime> days;
        for (const QDateTime& day : *e.streakDates())
            days << day.toUTC();
        changes.streakDates = days;
    }
    if (e.habitExceptions()) {
        HabitExceptions plans;
        for (const auto& [key, plan] : e.habitExceptions()->entries())
            plans.set(key, {inUtc(plan.startTime), inUtc(plan.endTime)});
        changes.habitExceptions = plans;
    }
    return e.copyWith(changes);
}

} // namespace

std::optional<QByteArray> digest(const PlanEvent& event, ical::IcalError* error)
{
    static const QDateTime kFixedStamp = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    QString reason;
    const auto text = ical::componentText(atInstants(event), kFixedStamp, {}, &reason);
    if (!text) {
        *error = {0, reason};
        return std::nullopt;
    }
    return QCryptographicHash::hash(text->toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString hrefFor(const QString& collectionPath, const QString& eventId)
{
    QString path = collectionPath;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + QString::fromLatin1(QUrl::toPercentEncoding(eventId)) + QStringLiteral(".ics");
}

} // namespace caldav_object
