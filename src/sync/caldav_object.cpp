#include "caldav_object.h"

#include "ical/ical_calendar.h"
#include "ical/ical_handle.h"
#include "ical/ical_times.h"

#include <QCryptographicHash>
#include <QUrl>

namespace caldav_object {

std::optional<QByteArray> write(const PlanEvent& event, const ical::IcalExtras& extras,
                                const QDateTime& stamp, QString* error)
{
    ical::ComponentPtr component(ical::newComponent(event, stamp, extras, error));
    if (!component)
        return std::nullopt;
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

std::optional<ical::IcalItem> read(const QString& calendarData, QString* error)
{
    ical::IcalError icalError;
    const auto items = ical::readCalendar(calendarData.toUtf8(), &icalError);
    if (!items) {
        *error = icalError.message();
        return std::nullopt;
    }
    if (items->size() != 1) {
        *error =
            QStringLiteral("the resource holds %1 tasks or events, not one").arg(items->size());
        return std::nullopt;
    }
    return items->first();
}

std::optional<QByteArray> digest(const PlanEvent& event, QString* error)
{
    static const QDateTime kFixedStamp = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const auto text = ical::componentText(event, kFixedStamp, {}, error);
    if (!text)
        return std::nullopt;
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
