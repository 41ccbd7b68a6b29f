/*
 * Turns a VTIMEZONE found in an iCalendar text into offset changes, for zones the system's zone
 * data does not name. ZoneBook::described finds the VTIMEZONE by TZID and has Expansion walk its
 * STANDARD and DAYLIGHT children. Each child contributes its DTSTART, its RDATEs and its yearly
 * RRULEs, which YearlyRule reads. Every expansion of one ZoneBook draws on its shared step budget,
 * and results or faults are cached per calendar and id. ZoneRules sorts the changes and answers
 * offsets by binary search. zoneIdsIn collects the TZIDs a component tree uses.
 */
#include "ical_zones.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>

namespace ical {

namespace {

constexpr qint64 kDayMs = 24 * 3600 * 1000;
// Julian day of 1970-01-01, so day differences count from the Unix epoch.
const qint64 kEpochDay = QDate(1970, 1, 1).toJulianDay();

// A wall time counted as if it were UTC.
qint64 wallMs(QDate date, int seconds)
{
    // For example, 1970-01-02 at 3600 seconds gives 86400000 + 3600000 = 90000000.
    return (date.toJulianDay() - kEpochDay) * kDayMs + seconds * qint64(1000);
}

// Names of the zone data's files: letters, digits and "/_+-", no "." parts.
bool isZoneFile(const QByteArray& id)
{
    // Absolute names and ".." parts are rejected before the file check, so the name stays below
    // the zone directory.
    if (id.isEmpty() || id.startsWith('/') || id.contains(".."))
        return false;
    for (const char c : id) {
        const bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '/' || c == '_' || c == '+' || c == '-';
        if (!fits)
            return false;
    }
    // A name counts when it exists as a file in the system zone data, even if Qt does not list it.
    return QFileInfo(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(id)).isFile();
}

template<typename T, std::size_t N> QList<int> listOf(const T (&values)[N])
{
    QList<int> list;
    // libical marks unused slots with ICAL_RECURRENCE_ARRAY_MAX. The list stops at the first such
    // slot or at the array's end.
    for (std::size_t i = 0; i < N && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        list.append(values[i]);
    return list;
}

// A yearly rule as zones use it: on days of some months, by day of the month and weekday.
struct YearlyRule
{
    QList<int> months;
    // Days of the month as given; negative ones count back from the month's end.
    QList<int> monthDays;
    QList<std::pair<int, int>> weekdays; // Qt's day of the week, position in the month (0: every)
    int interval = 1;
    int count = 0; // 0: no limit
    // A null time means there is no UNTIL.
    icaltimetype until = icaltime_null_time();

    static std::optional<YearlyRule> of(const icalrecurrencetype& r, QDate start)
    {
        // Parts that the supported yearly rules never use. Any of them, another frequency or an
        // RSCALE makes of() return null.
        const bool others = !listOf(r.by_second).isEmpty() || !listOf(r.by_minute).isEmpty() ||
                            !listOf(r.by_hour).isEmpty() || !listOf(r.by_year_day).isEmpty() ||
                            !listOf(r.by_week_no).isEmpty() || !listOf(r.by_set_pos).isEmpty();
        if (r.freq != ICAL_YEARLY_RECURRENCE || others || r.rscale)
            return std::nullopt;
        YearlyRule rule;
        for (const int month : listOf(r.by_month)) {
            // Leap months belong to other calendar scales and are refused.
            if (icalrecurrencetype_month_is_leap(short(month)))
                return std::nullopt;
            rule.months.append(icalrecurrencetype_month_month(short(month)));
        }
        rule.monthDays = listOf(r.by_month_day);
        for (const int day : listOf(r.by_day)) {
            const int weekday = icalrecurrencetype_day_day_of_week(short(day)); // 1: Sunday
            const int position = icalrecurrencetype_day_position(short(day));
            // A positioned weekday combined with month days is refused, so daysIn only ever sees
            // plain weekdays alongside month days.
            if (weekday == ICAL_NO_WEEKDAY || (position != 0 && !rule.monthDays.isEmpty()))
                return std::nullopt;
            // Converts libical's 1 = Sunday to 7 = Saturday into Qt's 1 = Monday to 7 = Sunday:
            // Sunday 1 becomes 7 and Monday 2 becomes 1.
            rule.weekdays.append({weekday == ICAL_SUNDAY_WEEKDAY ? 7 : weekday - 1, position});
        }
        // Without months, days would count within the year, which no zone does.
        if (rule.months.isEmpty() && (!rule.monthDays.isEmpty() || !rule.weekdays.isEmpty()))
            return std::nullopt;
        // A rule with no BYMONTH repeats in DTSTART's month, and daysIn then uses DTSTART's day.
        if (rule.months.isEmpty())
            rule.months.append(start.month());
        // An interval of 0 or less counts as 1.
        rule.interval = std::max<int>(1, r.interval);
        rule.count = r.count;
        rule.until = r.until;
        return rule;
    }

    // The days of the year the rule falls on, in order.
    QList<QDate> daysIn(int year, QDate start) const
    {
        QList<QDate> days;
        for (const int month : months) {
            const QDate first(year, month, 1);
            // Skips a month number that makes no valid date.
            if (!first.isValid())
                continue;
            const int length = first.daysInMonth();
            const auto add = [&](int day) {
                if (day >= 1 && day <= length)
                    days.append(QDate(year, month, day));
            };
            if (!monthDays.isEmpty()) {
                for (const int day : monthDays) {
                    // Negative days count back from the end: -1 in a 31-day month gives 31 + (-1)
                    // + 1 = 31.
                    const int d = day > 0 ? day : length + day + 1;
                    const QDate date(year, month, d);
                    // With weekdays as well, a month day counts only if it falls on one of them.
                    // For example, days 8 to 14 with Sunday give the second Sunday.
                    if (weekdays.isEmpty() ||
                        std::any_of(weekdays.begin(), weekdays.end(), [&](const auto& w) {
                            return date.isValid() && date.dayOfWeek() == w.first;
                        }))
                        add(d);
                }
            } else if (!weekdays.isEmpty()) {
                for (const auto& [weekday, position] : weekdays) {
                    // The first such weekday of the month. Sunday (7) in a month starting on
                    // Wednesday (3) gives 1 + (7 - 3 + 7) % 7 = 5.
                    const int firstOne = 1 + (weekday - first.dayOfWeek() + 7) % 7;
                    // The last such weekday. In a 31-day month ending on Friday (5), Sunday gives
                    // 31 - (5 - 7 + 7) % 7 = 26.
                    const int lastOne =
                        length - (QDate(year, month, length).dayOfWeek() - weekday + 7) % 7;
                    if (position == 0) {
                        for (int d = firstOne; d <= length; d += 7)
                            add(d);
                    } else {
                        // Position 2 is the second such weekday and -1 the last; positions past
                        // the month fall outside 1 to length and are dropped by add.
                        add(position > 0 ? firstOne + 7 * (position - 1)
                                         : lastOne + 7 * (position + 1));
                    }
                }
            } else {
                // With no day parts, the rule falls on DTSTART's day in each month.
                add(start.day());
            }
        }
        // Sorted and deduplicated, because months and weekdays may come unordered or overlap.
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
        return days;
    }
};

// One STANDARD or DAYLIGHT component expanded into changes, counting its steps.
class Expansion
{
public:
    // stepsLeft is shared with the other expansions of the same ZoneBook. Each change added and
    // each year followed spends one step.
    explicit Expansion(int* stepsLeft)
        : m_stepsLeft(stepsLeft)
    {}

    // Adds DTSTART's change, then each RDATE, then the changes of each RRULE. Returns false with
    // fault set when the budget runs out or a rule cannot be read.
    bool observance(icalcomponent* c, IcalFault* fault)
    {
        icalproperty* startProperty = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        icalproperty* to = icalcomponent_get_first_property(c, ICAL_TZOFFSETTO_PROPERTY);
        icalproperty* from = icalcomponent_get_first_property(c, ICAL_TZOFFSETFROM_PROPERTY);
        if (!startProperty || !to)
            return true; // no change that anything could follow, as libical reads it too
        const icaltimetype start = icalproperty_get_dtstart(startProperty);
        const QDate startDate(start.year, start.month, start.day);
        if (!startDate.isValid())
            return true;
        // A DATE start changes at midnight.
        const int startSeconds =
            start.is_date ? 0 : start.hour * 3600 + start.minute * 60 + start.second;
        // These offsets also serve the RDATEs and RRULEs of this child. Without TZOFFSETFROM, the
        // before offset equals the after offset.
        m_after = icalproperty_get_tzoffsetto(to);
        m_before = from ? icalproperty_get_tzoffsetfrom(from) : m_after;
        // DTSTART is a wall time in the offset before the change. For example, 02:00 wall with
        // from +3600 is 01:00 UTC.
        if (!add(wallMs(startDate, startSeconds) - m_before * qint64(1000), fault))
            return false;

        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            // An RDATE may be a period, and its start is used.
            const icaltimetype t =
                icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            const QDate date(t.year, t.month, t.day);
            if (!date.isValid())
                continue;
            // A DATE RDATE takes DTSTART's time of day.
            const int seconds = t.is_date ? startSeconds : t.hour * 3600 + t.minute * 60 + t.second;
            const qint64 wall = wallMs(date, seconds);
            // A UTC RDATE is already an instant.
            if (!add(icaltime_is_utc(t) ? wall : wall - m_before * qint64(1000), fault))
                return false;
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            // Any RRULE that YearlyRule cannot read fails the whole zone.
            const auto rule = YearlyRule::of(icalproperty_get_rrule(p), startDate);
            if (!rule) {
                *fault = IcalFault::ZoneRuleUnsupported;
                return false;
            }
            if (!follow(*rule, startDate, startSeconds, fault))
                return false;
        }
        return true;
    }

    // Changes in the order they are found; ZoneRules sorts them.
    QList<ZoneRules::Change> changes;

private:
    bool step(IcalFault* fault)
    {
        if (*m_stepsLeft <= 0) {
            *fault = IcalFault::ZoneTooCostly;
            return false;
        }
        --*m_stepsLeft;
        return true;
    }

    bool add(qint64 atMs, IcalFault* fault)
    {
        if (!step(fault))
            return false;
        // Records the instant together with the offsets before and after it.
        changes.append({atMs, m_before, m_after});
        return true;
    }

    // Past the rule's UNTIL: a UTC time compared as an instant, a local one as a wall time.
    bool isAfterUntil(const YearlyRule& rule, QDate date, int seconds) const
    {
        const icaltimetype& u = rule.until;
        if (icaltime_is_null_time(u))
            return false;
        const QDate untilDate(u.year, u.month, u.day);
        if (u.is_date)
            return date > untilDate;
        const qint64 until = wallMs(untilDate, u.hour * 3600 + u.minute * 60 + u.second);
        const qint64 wall = wallMs(date, seconds);
        // For a UTC UNTIL, the wall time is turned into its instant with the offset before the
        // change.
        return (icaltime_is_utc(u) ? wall - m_before * qint64(1000) : wall) > until;
    }

    // DTSTART is the rule's first instance, already added; COUNT counts it too.
    bool follow(const YearlyRule& rule, QDate start, int seconds, IcalFault* fault)
    {
        // left counts the instances still due, so COUNT=3 leaves 2 after DTSTART. Without COUNT it
        // starts at -1, and decrementing only moves it further from 0, so COUNT never ends the
        // loop.
        int left = rule.count > 0 ? rule.count - 1 : -1;
        // Years stop at kLastYear, and each year spends a step even when it adds nothing, so the
        // budget bounds open-ended rules.
        for (int year = start.year(); year <= kLastYear && left != 0; year += rule.interval) {
            if (!step(fault))
                return false;
            for (const QDate day : rule.daysIn(year, start)) {
                // Days up to DTSTART are skipped; DTSTART itself was added by observance.
                if (day <= start)
                    continue;
                // Days come in order, so the first day past UNTIL ends the whole rule.
                if (isAfterUntil(rule, day, seconds))
                    return true;
                if (!add(wallMs(day, seconds) - m_before * qint64(1000), fault))
                    return false;
                if (--left == 0)
                    break;
            }
        }
        return true;
    }

    int* m_stepsLeft;
    int m_before = 0;
    int m_after = 0;
};

} // namespace

ZoneRules::ZoneRules(QList<Change> changes)
    : m_changes(std::move(changes))
{
    // A stable sort keeps changes at the same instant in the order found, so the last one found
    // sets the offset after that instant.
    std::stable_sort(m_changes.begin(), m_changes.end(),
                     [](const Change& a, const Change& b) { return a.atMs < b.atMs; });
}

// Returns the after offset of the last change at or before utcMs, or the first change's before
// offset when utcMs precedes all changes. For example, with changes at 100 (0 to 3600) and 200
// (3600 to 7200), 50 gives 0, 100 gives 3600 and 250 gives 7200.
int ZoneRules::offsetAt(qint64 utcMs) const
{
    if (m_changes.isEmpty())
        return 0;
    const auto after =
        std::upper_bound(m_changes.begin(), m_changes.end(), utcMs,
                         [](qint64 at, const Change& change) { return at < change.atMs; });
    return after == m_changes.begin() ? m_changes.first().before : std::prev(after)->after;
}

QTimeZone ZoneBook::systemZone(const QByteArray& id)
{
    // QTimeZone takes any POSIX rule too, and "FOO" is one: UTC under another name.
    if (QTimeZone::isTimeZoneIdAvailable(id) || isZoneFile(id))
        return QTimeZone(id);
    // Clients on Windows name zones by their Windows names.
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id);
    // Windows names map to their default IANA zone. Anything else gives an invalid zone, which
    // readDateTime treats as not a system zone.
    return iana.isEmpty() ? QTimeZone() : QTimeZone(iana);
}

const ZoneRules* ZoneBook::described(icalcomponent* calendar, const QByteArray& id,
                                     std::optional<IcalFault>* fault)
{
    // Results are cached per calendar and id, faults included, so each VTIMEZONE is expanded at
    // most once per book.
    const auto key = std::make_pair(calendar, id);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        Entry entry;
        if (icalcomponent* vtimezone = component(calendar, id)) {
            Expansion expansion(&m_stepsLeft);
            IcalFault failure{};
            bool expanded = true;
            for (icalcomponent* c =
                     icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT);
                 c && expanded;
                 c = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
                const icalcomponent_kind kind = icalcomponent_isa(c);
                // Only STANDARD and DAYLIGHT children count, and the loop stops at the first
                // failure.
                if (kind == ICAL_XSTANDARD_COMPONENT || kind == ICAL_XDAYLIGHT_COMPONENT)
                    expanded = expansion.observance(c, &failure);
            }
            if (!expanded)
                entry.fault = failure;
            else if (!expansion.changes.isEmpty()) // a zone without changes describes nothing
                entry.rules.emplace(std::move(expansion.changes));
        }
        it = m_entries.emplace(key, std::move(entry)).first;
    }
    *fault = it->second.fault;
    return it->second.rules ? &*it->second.rules : nullptr;
}

icalcomponent* ZoneBook::component(icalcomponent* calendar, const QByteArray& id)
{
    if (!calendar)
        return nullptr;
    // Each calendar's VTIMEZONEs are indexed by TZID once; the first one with a given TZID wins.
    auto it = m_components.find(calendar);
    if (it == m_components.end()) {
        QHash<QByteArray, icalcomponent*> byId;
        for (icalcomponent* c =
                 icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
             c; c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* tzid = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
            const char* name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
            if (name && !byId.contains(name))
                byId.insert(name, c);
        }
        it = m_components.insert(calendar, byId);
    }
    // An id that no VTIMEZONE names gives null.
    return it->value(id);
}

} // namespace ical

namespace ical {

// Walks the component and all its subcomponents, collecting each distinct non-empty TZID parameter
// once. The order is the order in which the walk meets them.
QList<QByteArray> zoneIdsIn(icalcomponent* component)
{
    QList<QByteArray> ids;
    QList<icalcomponent*> open{component};
    while (!open.isEmpty()) {
        // open is used as a stack, so the walk is depth-first.
        icalcomponent* c = open.takeLast();
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
            icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
            const QByteArray id = tzid ? QByteArray(icalparameter_get_tzid(tzid)) : QByteArray();
            if (!id.isEmpty() && !ids.contains(id))
                ids.append(id);
        }
        for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub;
             sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
            open.append(sub);
    }
    return ids;
}

} // namespace ical
