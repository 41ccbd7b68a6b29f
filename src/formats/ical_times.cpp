/*
 * Converts plan date-times to and from iCalendar values through libical, and builds a VTIMEZONE
 * for the local zone. newDateTimeProperty writes the wall time under the local TZID, or with Z for
 * UTC values. When reading that wall time back through wallTimeIn would give another instant, it
 * also stores the exact text in an extra X parameter. readDateTime reverses this. A DATE becomes
 * local midnight; otherwise a matching X parameter wins, then UTC, then a system zone, then a
 * VTIMEZONE expanded by ZoneBook, and last the local zone. firstInstant turns a wall time into an
 * instant for both Qt zones and text-described ZoneRules.
 */
#include "ical_times.h"

#include "ical_zones.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <functional>

namespace ical {

namespace {

// Name of the X parameter that carries the exact instant; readDateTime finds the parameter by this
// xname.
constexpr char kInstantParameter[] = "X-ORVELLE-INSTANT";

// Copies only the fields. zone stays as icaltime_null_time leaves it, so the time is floating
// unless the caller sets a zone. Milliseconds are dropped.
icaltimetype icalTime(QDate date, QTime time)
{
    icaltimetype t = icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    return t;
}

// Basic iCalendar form, zero-padded: 2026-12-05 07:00:00 gives 20261205T070000. These 15
// characters are what readDateTime compares with the standard value.
QString wallText(QDate date, QTime time)
{
    return QStringLiteral("%1%2%3T%4%5%6")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

// Sign, then hours and minutes, with seconds only when the offset is not whole minutes. For
// example, -12600 has magnitude 12600, giving 3 hours and 210 % 60 = 30 minutes, so "-0330". Zero
// gives "+0000".
QString offsetText(int seconds)
{
    const int magnitude = std::abs(seconds);
    QString text = QStringLiteral("%1%2%3")
                       .arg(QLatin1Char(seconds < 0 ? '-' : '+'))
                       .arg(magnitude / 3600, 2, 10, QLatin1Char('0'))
                       .arg(magnitude / 60 % 60, 2, 10, QLatin1Char('0'));
    if (magnitude % 60)
        text += QStringLiteral("%1").arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    return text;
}

constexpr qint64 kDayMs = 24 * 3600 * 1000;

// The instant a wall time names, given the zone's offset at each instant. A repeated autumn
// hour names its first pass and a skipped spring hour counts with the offset before the change,
// as RFC 5545 reads them (Qt picks the second pass). wallMs is the wall time counted as UTC.
qint64 firstInstant(qint64 wallMs, const std::function<int(qint64)>& offsetAt)
{
    // The offsets a day away on each side are taken as the offsets before and after a change near
    // the wall time.
    const int before = offsetAt(wallMs - kDayMs);
    const int after = offsetAt(wallMs + kDayMs);
    // The larger offset gives the earlier instant.
    for (const int offset : {std::max(before, after), std::min(before, after)}) {
        // A candidate is kept only if the zone really has that offset at the instant it gives.
        // Take a change from +7200 to +3600 at 01:00 UTC. Wall 02:30 tries +7200 first, giving
        // 00:30 UTC, where the offset is +7200, so the first pass is returned.
        const qint64 instant = wallMs - offset * qint64(1000);
        if (offsetAt(instant) == offset)
            return instant;
    }
    // No candidate fits inside a skipped hour. Take a change from +3600 to +7200 at 01:00 UTC,
    // with wall 02:30. The +7200 candidate is 00:30 UTC, where the offset is +3600. The +3600
    // candidate is 01:30 UTC, where the offset is +7200. Both fail, so the offset before the
    // change gives 01:30 UTC.
    return wallMs - before * qint64(1000);
}

// The wall time counted as UTC milliseconds, the form firstInstant expects.
qint64 wallMsOf(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

// A wall time of zone (of the local zone when zone is not valid), as a local time.
QDateTime wallTimeIn(QDate date, QTime time, const QTimeZone& zone)
{
    // An invalid zone falls back to the system's local offset at that instant.
    const auto offsetAt = [&zone](qint64 instant) {
        return zone.isValid() ? zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC))
                              : QDateTime::fromMSecsSinceEpoch(instant).offsetFromUtc();
    };
    // The result is in local time, because fromMSecsSinceEpoch defaults to it.
    return QDateTime::fromMSecsSinceEpoch(firstInstant(wallMsOf(date, time), offsetAt));
}

// A wall time of a zone only the text's VTIMEZONE describes.
QDateTime wallTimeIn(QDate date, QTime time, const ZoneRules& zone)
{
    const auto offsetAt = [&zone](qint64 instant) { return zone.offsetAt(instant); };
    return QDateTime::fromMSecsSinceEpoch(firstInstant(wallMsOf(date, time), offsetAt));
}

// Adds one STANDARD or DAYLIGHT child. DTSTART takes wallStart's date and time with its spec
// ignored. TZOFFSETFROM and TZOFFSETTO are in seconds. TZNAME is added only when name is not
// empty.
void addObservance(icalcomponent* vtimezone, const QDateTime& wallStart, int from, int to,
                   bool daylight, const QString& name)
{
    icalcomponent* observance =
        icalcomponent_new(daylight ? ICAL_XDAYLIGHT_COMPONENT : ICAL_XSTANDARD_COMPONENT);
    icalcomponent_add_property(
        observance, icalproperty_new_dtstart(icalTime(wallStart.date(), wallStart.time())));
    icalcomponent_add_property(observance, icalproperty_new_tzoffsetfrom(from));
    icalcomponent_add_property(observance, icalproperty_new_tzoffsetto(to));
    if (!name.isEmpty())
        icalcomponent_add_property(observance, icalproperty_new_tzname(name.toUtf8().constData()));
    icalcomponent_add_component(vtimezone, observance);
}

} // namespace

QString localZoneId()
{
    QByteArray id = QTimeZone::systemTimeZoneId();
    // TZ may name the zone's file (":/usr/share/zoneinfo/Asia/Shanghai").
    const int at = id.indexOf("zoneinfo/");
    // 9 is the length of "zoneinfo/", so id keeps only what follows it.
    if (at >= 0)
        id = id.mid(at + 9);
    // Empty when the remainder is not a zone Qt knows, so callers then write floating times.
    return !id.isEmpty() && QTimeZone(id).isValid() ? QString::fromUtf8(id) : QString();
}

bool isWritable(const QDateTime& value)
{
    const int year = value.date().year();
    return value.isValid() && year >= kFirstYear && year <= kLastYear;
}

icalproperty* newDateTimeProperty(icalproperty_kind kind, const QDateTime& value)
{
    icalproperty* property = icalproperty_new(kind);
    // Any spec other than UTC keeps its own date and time and is written under the local TZID, or
    // floating when there is none.
    const bool utc = value.timeSpec() == Qt::UTC;
    const QString zoneId = utc ? QString() : localZoneId();
    icaltimetype t = icalTime(value.date(), value.time());
    if (utc)
        t.zone = icaltimezone_get_utc_timezone();
    icalproperty_set_value(property, icalvalue_new_datetime(t));
    if (!zoneId.isEmpty())
        icalproperty_add_parameter(property, icalparameter_new_tzid(zoneId.toUtf8().constData()));

    // The zone named is the local one, whichever way its name reads.
    const QTime seconds = QTime(value.time().hour(), value.time().minute(), value.time().second());
    const QDateTime written = utc ? QDateTime(value.date(), seconds, Qt::UTC)
                                  : wallTimeIn(value.date(), seconds, QTimeZone());
    // The text is read back the way readDateTime would read it, with milliseconds cut. Any
    // difference adds the exact instant: milliseconds, the second pass of a repeated hour, or a
    // value in another offset.
    if (written.toMSecsSinceEpoch() != value.toMSecsSinceEpoch()) {
        icalparameter* instant = icalparameter_new_x(exactText(value).toUtf8().constData());
        icalparameter_set_xname(instant, kInstantParameter);
        icalproperty_add_parameter(property, instant);
    }
    return property;
}

// is_date makes libical write a DATE value; no TZID is added.
icalproperty* newDateProperty(icalproperty_kind kind, QDate date)
{
    icalproperty* property = icalproperty_new(kind);
    icaltimetype t = icalTime(date, QTime(0, 0));
    t.is_date = 1;
    icalproperty_set_value(property, icalvalue_new_date(t));
    return property;
}

// Converts to UTC first, so the fields hold the UTC wall clock; milliseconds are dropped.
icaltimetype utcTime(const QDateTime& value)
{
    const QDateTime utc = value.toUTC();
    icaltimetype t = icalTime(utc.date(), utc.time());
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

// The value text is parsed again, so a property with no text counts as not a date.
bool isDate(icalproperty* property)
{
    const char* text = icalproperty_get_value_as_string(property);
    return text && icaltime_from_string(text).is_date;
}

std::optional<QDateTime> readDateTime(icalproperty* property, ZoneBook& zones,
                                      icalcomponent* calendar, IcalError* error)
{
    const char* text = icalproperty_get_value_as_string(property);
    const icaltimetype t = text ? icaltime_from_string(text) : icaltime_null_time();
    // Records the fault and its detail in error, then yields the empty optional.
    const auto fail = [&](IcalFault fault, const QString& detail) {
        error->fault = fault;
        error->detail = detail;
        return std::nullopt;
    };
    if (icaltime_is_null_time(t))
        return fail(IcalFault::NotADateTime, QString::fromUtf8(text));
    // The year is checked before full validity, so an out-of-range year gets its own fault.
    if (t.year < kFirstYear || t.year > kLastYear)
        return fail(IcalFault::YearOutOfRange, QString::fromUtf8(text));
    if (!icaltime_is_valid_time(t))
        return fail(IcalFault::NotADateTime, QString::fromUtf8(text));
    const QDate date(t.year, t.month, t.day);
    // A DATE is local midnight; its parameters and zone are not consulted.
    if (t.is_date)
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    const QTime time(t.hour, t.minute, t.second);

    for (icalparameter* p = icalproperty_get_first_parameter(property, ICAL_X_PARAMETER); p;
         p = icalproperty_get_next_parameter(property, ICAL_X_PARAMETER)) {
        if (qstrcmp(icalparameter_get_xname(p), kInstantParameter) != 0)
            continue;
        // Only while the standard value still shows the same second: another client that moved
        // the time leaves a stale instant behind.
        const QString exact = QString::fromUtf8(icalparameter_get_xvalue(p));
        // parseExactText gives null for text not in the exact form, and such a parameter is
        // skipped.
        const auto instant = parseExactText(exact);
        if (instant && exact.left(15) == QString::fromLatin1(text).left(15))
            return instant;
    }

    // A UTC value ignores any TZID.
    if (icaltime_is_utc(t))
        return QDateTime(date, time, Qt::UTC);
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    // No TZID means a floating time, read in the local zone.
    if (!tzid)
        return wallTimeIn(date, time, QTimeZone());
    const QByteArray id = icalparameter_get_tzid(tzid);
    // System zone data takes precedence over a VTIMEZONE of the same name in the text.
    if (const QTimeZone zone = ZoneBook::systemZone(id); zone.isValid())
        return wallTimeIn(date, time, zone);
    std::optional<IcalFault> zoneFault;
    // zoneFault is set when the text's VTIMEZONE exists but cannot be expanded; a zone with no
    // such fault and no rules falls through to the local reading.
    if (const ZoneRules* described = zones.described(calendar, id, &zoneFault))
        return wallTimeIn(date, time, *described);
    if (zoneFault)
        return fail(*zoneFault, QString::fromUtf8(id));
    // A zone nobody describes: the wall time is the best reading there is.
    return wallTimeIn(date, time, QTimeZone());
}

QString exactText(const QDateTime& value)
{
    const bool utc = value.timeSpec() == Qt::UTC;
    const QString millis = value.time().msec() ? QStringLiteral(".%1").arg(value.time().msec(), 3,
                                                                           10, QLatin1Char('0'))
                                               : QString();
    // The offset is the value's own offset at its instant, so a local value in a repeated hour
    // shows which pass it is.
    return wallText(value.date(), value.time()) + millis +
           (utc ? QStringLiteral("Z") : offsetText(value.offsetFromUtc()));
}

std::optional<QDateTime> parseExactText(const QString& text)
{
    // Groups 1 to 6 are date and time, 7 the optional milliseconds, 8 the Z, 9 the sign, and 10 to
    // 12 the offset hours, minutes and optional seconds.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)(?:\.(\d{3}))?(?:(Z)|([+-])(\d\d)(\d\d)(\d\d)?)$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // An absent group captures empty text, whose toInt is 0, so missing milliseconds and offset
    // seconds count as zero.
    const auto number = [&m](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), number(7));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (m.capturedLength(8))
        return QDateTime(date, time, Qt::UTC);
    const int offset = (number(10) * 3600 + number(11) * 60 + number(12)) *
                       (m.captured(9) == QLatin1String("-") ? -1 : 1);
    // Offset forms come back as local time of the same instant, as other TZID values do in
    // readDateTime.
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
}

icalcomponent* newLocalVTimezone(const QList<QDateTime>& values)
{
    const QString id = localZoneId();
    QSet<int> yearSet;
    for (const QDateTime& value : values) {
        // Only local values need the zone; UTC ones carry Z.
        if (value.timeSpec() != Qt::UTC)
            yearSet.insert(value.date().year());
    }
    if (id.isEmpty() || yearSet.isEmpty())
        return nullptr;
    QList<int> years(yearSet.begin(), yearSet.end());
    std::sort(years.begin(), years.end());

    const QTimeZone zone(id.toUtf8());
    icalcomponent* vtimezone = icalcomponent_new(ICAL_VTIMEZONE_COMPONENT);
    icalcomponent_add_property(vtimezone, icalproperty_new_tzid(id.toUtf8().constData()));
    // Each year the plan uses: the offset in force on 1 January, then that year's changes.
    for (const int year : years) {
        // Each year gets an observance at local midnight of 1 January, with from and to both set
        // to the offset then in force. Readers thus have a base offset even in years without
        // changes.
        const QDateTime start(QDate(year, 1, 1), QTime(0, 0), zone);
        const QTimeZone::OffsetData first = zone.offsetData(start);
        int offset = first.offsetFromUtc;
        addObservance(vtimezone, start, offset, offset, first.daylightTimeOffset != 0,
                      first.abbreviation);
        const QDateTime end(QDate(year + 1, 1, 1), QTime(0, 0), zone);
        // Ending one second before next 1 January keeps a change at that midnight in the following
        // year only.
        for (const QTimeZone::OffsetData& change : zone.transitions(start, end.addSecs(-1))) {
            // DTSTART is the wall clock before the change: the UTC instant plus the previous
            // offset. For example, a change at 01:00 UTC from +3600 is written as 02:00.
            const QDateTime wall = change.atUtc.addSecs(offset).toUTC();
            addObservance(vtimezone, QDateTime(wall.date(), wall.time(), Qt::UTC), offset,
                          change.offsetFromUtc, change.daylightTimeOffset != 0,
                          change.abbreviation);
            // The year's next change starts from this one's offset.
            offset = change.offsetFromUtc;
        }
    }
    // The caller receives the newly created component.
    return vtimezone;
}

} // namespace ical
