/*
 * Wraps the ical reader and writer for one calendar object resource, and adds a digest for change
 * detection plus the path for a new resource. digest normalizes the event first, so its text
 * depends only on the moments it holds: every date-time goes to UTC, the stamp is fixed, and the
 * component text is hashed.
 */
#include "caldav_object.h"

#include "formats/ical_calendar.h"

#include <QCryptographicHash>
#include <QUrl>

namespace caldav_object {

std::optional<QByteArray> write(const PlanEvent& event, const ical::IcalExtras& extras,
                                const QDateTime& stamp, ical::IcalError* error)
{
    return ical::writeResource(event, extras, stamp, error);
}

std::optional<ical::IcalItem> read(const QString& calendarData, ical::IcalError* error)
{
    return ical::readResource(calendarData.toUtf8(), error);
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
    // Start, end and deadline are converted here, and every streak date and each habit exception's
    // start and end below; copyWith carries the rest over unchanged.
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
    // The epoch stamp makes the same event always give the same text; a live stamp would change
    // the hash on every call.
    static const QDateTime kFixedStamp = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const auto text = ical::componentText(atInstants(event), kFixedStamp, error);
    if (!text)
        return std::nullopt;
    return QCryptographicHash::hash(*text, QCryptographicHash::Sha256).toHex();
}

QString hrefFor(const QString& collectionPath, const QString& eventId)
{
    QString path = collectionPath;
    if (!path.endsWith(u'/'))
        path += u'/';
    // Percent-encoding keeps an id containing reserved characters as one segment: "a/b" becomes
    // "a%2Fb.ics".
    return path + QString::fromLatin1(QUrl::toPercentEncoding(eventId)) + QStringLiteral(".ics");
}

} // namespace caldav_object
