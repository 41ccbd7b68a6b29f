/*
 * Maps a plan event to one iCalendar VTODO or VEVENT and back. Writing, newComponent refuses
 * events holding unwritable values, and learns from the extras' own component whether the item
 * stays a VEVENT and which status, categories and due-day form to keep. It then writes the mapped
 * fields with addMapped and appends the extras' remaining properties and subcomponents. Reading,
 * readComponent walks every property into a Reading, sending known ones into the event's Init and
 * the rest into extras, then settles the habit rule, and readTimes turns DTSTART, DUE or DTEND, or
 * DURATION into start, end and deadline. The first fault recorded is the one reported, with its
 * line. The leftovers become the extras text that a later write merges back.
 */
#include "ical_event.h"

#include "boxstore/frame.h"
#include "ical_handle.h"
#include "ical_lines.h"
#include "ical_times.h"
#include "ical_zones.h"
#include "models/quadrant_type.h"

#include <QRegularExpression>
#include <QUrl>

#include <vector>

namespace ical {

namespace {

// Orvelle's own properties: what the standard ones cannot say.
constexpr char kHabit[] = "X-ORVELLE-HABIT";
constexpr char kCountdown[] = "X-ORVELLE-COUNTDOWN";
constexpr char kSortOrder[] = "X-ORVELLE-SORT-ORDER";
constexpr char kEndTime[] = "X-ORVELLE-END";       // a countdown's end: its DUE is the deadline
constexpr char kDeadline[] = "X-ORVELLE-DEADLINE"; // a deadline of an event that is no countdown
constexpr char kStreakDates[] = "X-ORVELLE-STREAK-DATES";
constexpr char kDayPlans[] = "X-ORVELLE-DAY-PLANS";
constexpr char kEmptyLocation[] = "X-ORVELLE-EMPTY-LOCATION"; // iCalendar drops empty texts
constexpr char kCompleted[] = "X-ORVELLE-COMPLETED"; // a VEVENT has no completion of its own
// In extras only: the to-do had a date as its DUE and no start, so it is written back so.
constexpr char kDueDay[] = "X-ORVELLE-DUE-DAY";
constexpr char kTrue[] = "TRUE";
constexpr char kNone[] = "NONE"; // an empty list, which is not the same as none
// Important events are written with PRIORITY 1 and others with 5. readComponent counts 1 to 4 as
// important, so both values read back to the same flag.
constexpr int kImportantPriority = 1;
constexpr int kOtherPriority = 5;

bool isControl(QChar c)
{
    // The C0 controls and DEL.
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

void addText(icalcomponent* c, const char* name, const QString& value)
{
    // The X- name is set after creation, because the value is all that icalproperty_new_x takes.
    icalproperty* p = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

// A check-in day at its local midnight (how the app keeps them) is written as its date.
QString dayText(const QDateTime& day)
{
    // Only a LocalTime exactly at midnight becomes a date. 2025-03-05 00:00 local gives
    // "20250305", while 00:00 UTC or 00:00:01 local keep the exact form.
    if (day.timeSpec() == Qt::LocalTime && day == QDateTime(day.date(), QTime(0, 0)))
        return day.date().toString(QStringLiteral("yyyyMMdd"));
    return exactText(day);
}

std::optional<QDateTime> parseDayText(const QString& text)
{
    // Exactly eight characters are read as a yyyyMMdd day, and anything else goes to
    // parseExactText.
    if (text.size() == 8) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        return date.isValid() ? std::optional(QDateTime(date, QTime(0, 0))) : std::nullopt;
    }
    return parseExactText(text);
}

QString streakText(const QList<QDateTime>& days)
{
    QStringList items;
    for (const QDateTime& day : days)
        items << dayText(day);
    // An empty list is written as NONE. The property is only written when the list exists, so a
    // missing property reads as no list at all.
    return items.isEmpty() ? QString::fromLatin1(kNone) : items.join(QLatin1Char(' '));
}

QString optionalExact(const std::optional<QDateTime>& value)
{
    // "-" marks an unset start or end, and readXProperty reads it back as none.
    return value ? exactText(*value) : QStringLiteral("-");
}

// "2025-03-05/20250305T070000+0800/-": the day key (percent-encoded), start, end.
QString dayPlansText(const HabitExceptions& plans)
{
    QStringList items;
    for (const auto& [key, plan] : plans.entries())
        items << QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('/') +
                     optionalExact(plan.startTime) + QLatin1Char('/') + optionalExact(plan.endTime);
    return items.isEmpty() ? QString::fromLatin1(kNone) : items.join(QLatin1Char(' '));
}

QList<std::pair<const char*, QDateTime>> namedDateTimes(const PlanEvent& e)
{
    // Every date-time the event would write, tagged with its field name so that unwritable can
    // name the one that fails. Habit exception starts and ends are included only when set.
    QList<std::pair<const char*, QDateTime>> all;
    const auto add = [&all](const char* name, const std::optional<QDateTime>& v) {
        if (v)
            all.append({name, *v});
    };
    add("startTime", e.startTime());
    add("endTime", e.endTime());
    add("deadline", e.deadline());
    if (e.streakDates()) {
        for (const QDateTime& day : *e.streakDates())
            add("streakDates", day);
    }
    if (e.habitExceptions()) {
        for (const auto& [key, plan] : e.habitExceptions()->entries()) {
            add("habitExceptions", plan.startTime);
            add("habitExceptions", plan.endTime);
        }
    }
    return all;
}

// What the extras of an event change in the way its mapped fields are written.
struct Kept
{
    bool isEvent = false;    // a VEVENT of another client stays one
    bool keptStatus = false; // another client's state of an open task (IN-PROCESS, CANCELLED)
    bool dueDay = false;     // a to-do with only a DUE date
    QStringList categories;  // another client's, on the one CATEGORIES line
};

// A local midnight with nothing after it: what a to-do with only a DUE date reads as.
bool isDueDay(const PlanEvent& e)
{
    // Only an item with a start and nothing else, at local midnight, and that is neither a habit
    // nor a countdown, qualifies.
    return e.startTime() && !e.endTime() && !e.isHabit() && !e.isCountdown() &&
           e.startTime()->timeSpec() == Qt::LocalTime && e.startTime()->time() == QTime(0, 0);
}

void addMapped(icalcomponent* c, const PlanEvent& e, const QDateTime& stamp, const Kept& kept)
{
    icalcomponent_add_property(c, icalproperty_new_uid(e.id().toUtf8().constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(utcTime(stamp)));
    if (!e.title().isEmpty())
        icalcomponent_add_property(c, icalproperty_new_summary(textValue(e.title()).constData()));
    // A date-only DUE needs two things: the extras recorded that form, and the event still has
    // that shape. If the user gave it a time, it is written as DTSTART instead.
    const bool dueDay = kept.dueDay && isDueDay(e);
    if (dueDay)
        icalcomponent_add_property(c, newDateProperty(ICAL_DUE_PROPERTY, e.startTime()->date()));
    else if (e.startTime())
        icalcomponent_add_property(c, newDateTimeProperty(ICAL_DTSTART_PROPERTY, *e.startTime()));
    // A VEVENT's end goes to DTEND and a to-do's to DUE. For a countdown the deadline fills that
    // slot and its own end goes to X-ORVELLE-END, while any other event's deadline goes to
    // X-ORVELLE-DEADLINE.
    const icalproperty_kind endKind = kept.isEvent ? ICAL_DTEND_PROPERTY : ICAL_DUE_PROPERTY;
    const std::optional<QDateTime>& due = e.isCountdown() ? e.deadline() : e.endTime();
    if (due)
        icalcomponent_add_property(c, newDateTimeProperty(endKind, *due));
    if (e.location() && !e.location()->isEmpty())
        icalcomponent_add_property(c,
                                   icalproperty_new_location(textValue(*e.location()).constData()));
    else if (e.location())
        addText(c, kEmptyLocation, QString::fromLatin1(kTrue));
    icalcomponent_add_property(
        c, icalproperty_new_priority(e.isImportant() ? kImportantPriority : kOtherPriority));
    // One line for all: a second CATEGORIES beside another client's is one it may not merge.
    const QStringList categories = kept.categories + QStringList{quadrant::label(quadrant::of(e))};
    icalcomponent_add_property(
        c, icalproperty_new_categories(categories.join(QLatin1Char(',')).toUtf8().constData()));
    // Completion on a VEVENT uses only the X- marker. A completed to-do gets STATUS COMPLETED and
    // a COMPLETED stamped with the write time.
    if (kept.isEvent) {
        if (e.isCompleted())
            addText(c, kCompleted, QString::fromLatin1(kTrue));
    } else {
        if (e.isCompleted()) {
            icalcomponent_add_property(c, icalproperty_new_status(ICAL_STATUS_COMPLETED));
            icalcomponent_add_property(c, icalproperty_new_completed(utcTime(stamp)));
        } else if (!kept.keptStatus) {
            icalcomponent_add_property(c, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
        }
    }
    icalcomponent_add_property(c, icalproperty_new_lastmodified(utcTime(stamp)));
    // Only a habit with a start gets FREQ=DAILY. A habit without a start carries only the X- flag.
    if (e.isHabit() && e.startTime()) {
        icalrecurrencetype rule;
        icalrecurrencetype_clear(&rule);
        rule.freq = ICAL_DAILY_RECURRENCE;
        icalcomponent_add_property(c, icalproperty_new_rrule(rule));
    }
    if (e.isHabit())
        addText(c, kHabit, QString::fromLatin1(kTrue));
    if (e.isCountdown())
        addText(c, kCountdown, QString::fromLatin1(kTrue));
    // A sort order of 0 is not written.
    if (e.sortOrder() != 0)
        addText(c, kSortOrder, QString::number(e.sortOrder()));
    if (e.isCountdown() && e.endTime())
        addText(c, kEndTime, exactText(*e.endTime()));
    if (!e.isCountdown() && e.deadline())
        addText(c, kDeadline, exactText(*e.deadline()));
    if (e.streakDates())
        addText(c, kStreakDates, streakText(*e.streakDates()));
    if (e.habitExceptions())
        addText(c, kDayPlans, dayPlansText(*e.habitExceptions()));
}

// A recurrence that says "every day from the start", which is what a habit is.
bool isPlainDaily(icalproperty* rrule)
{
    const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
    // An interval of 0 or 1, no COUNT or UNTIL, and empty BYHOUR, BYDAY, BYMONTHDAY and BYMONTH
    // lists, each of which libical ends at ICAL_RECURRENCE_ARRAY_MAX. Other BY parts are not
    // checked.
    return rule.freq == ICAL_DAILY_RECURRENCE && rule.interval <= 1 && rule.count == 0 &&
           icaltime_is_null_time(rule.until) && rule.by_hour[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

std::optional<QuadrantType> quadrantLabelled(const QString& text)
{
    // The whole text must equal one label exactly, or no quadrant is given.
    for (const QuadrantType q : quadrant::kAll) {
        if (quadrant::label(q) == text)
            return q;
    }
    return std::nullopt;
}

// The values of one component, as its properties give them, before they make an event.
struct Reading
{
    // source supplies the zones and calendar for resolving times, and the scanned lines used for
    // line numbers and the raw DURATION text.
    const ComponentSource* source = nullptr;
    bool isEvent = false;
    PlanEvent::Init init;
    // The raw time properties are held until readTimes, because whether the item is a countdown is
    // only known once every property has been read.
    icalproperty* start = nullptr;
    icalproperty* end = nullptr;
    icalproperty* duration = nullptr;
    icalproperty* rrule = nullptr;
    std::optional<int> priority;
    std::optional<QuadrantType> label;
    bool emptyLocation = false;
    bool dueDay = false;
    // The texts of X-ORVELLE-END and X-ORVELLE-DEADLINE, parsed only in readTimes, once the
    // countdown flag is known.
    std::optional<QString> endText;
    std::optional<QString> deadlineText;
    std::vector<icalproperty*> extras;
    std::optional<IcalError> error;

    // Only the first fault is kept and later ones are ignored. Its line stays 0 until
    // readComponent fills it in through lineOf.
    void fail(const char* property, IcalFault fault, const QString& detail = {})
    {
        if (!error)
            error = IcalError{fault, 0, QLatin1String(property), detail, {}};
    }
};

// An exact time of Orvelle's own properties, in the years the standard ones hold too.
std::optional<QDateTime> exactValue(Reading& r, const char* name, const QString& text)
{
    // A text that does not parse and a year beyond the writable range are separate faults, and
    // either one yields no value.
    const auto value = parseExactText(text);
    if (!value)
        r.fail(name, IcalFault::BadOrvelleValue, text);
    else if (!isWritable(*value))
        r.fail(name, IcalFault::YearOutOfRange, text);
    return value && isWritable(*value) ? value : std::nullopt;
}

void readXProperty(Reading& r, icalproperty* p)
{
    const QByteArray name = icalproperty_get_x_name(p);
    const QString value = QString::fromUtf8(icalproperty_get_x(p));
    if (name == kHabit) {
        r.init.isHabit = true;
    } else if (name == kCountdown) {
        r.init.isCountdown = true;
    } else if (name == kCompleted) {
        r.init.isCompleted = true;
    } else if (name == kEmptyLocation) {
        r.emptyLocation = true;
    } else if (name == kSortOrder) {
        bool ok = false;
        // toLongLong gives 0 on failure, but the recorded fault makes the whole reading fail.
        r.init.sortOrder = value.toLongLong(&ok);
        if (!ok)
            r.fail(kSortOrder, IcalFault::BadOrvelleValue, value);
    } else if (name == kEndTime) {
        r.endText = value;
    } else if (name == kDeadline) {
        r.deadlineText = value;
    } else if (name == kStreakDates) {
        QList<QDateTime> days;
        // NONE gives an empty list, unlike a missing property, which leaves streakDates unset.
        if (value != QLatin1String(kNone)) {
            for (const QString& item : value.split(QLatin1Char(' '))) {
                const auto day = parseDayText(item);
                if (!day)
                    r.fail(kStreakDates, IcalFault::BadOrvelleValue, item);
                else if (!isWritable(*day))
                    r.fail(kStreakDates, IcalFault::YearOutOfRange, item);
                // A bad item still takes a slot, as an invalid QDateTime. The recorded fault stops
                // the reading, so this slot never reaches an event.
                days.append(day.value_or(QDateTime()));
            }
        }
        r.init.streakDates = days;
    } else if (name == kDayPlans) {
        HabitExceptions plans;
        if (value != QLatin1String(kNone)) {
            for (const QString& item : value.split(QLatin1Char(' '))) {
                const QStringList parts = item.split(QLatin1Char('/'));
                // Each item must be exactly key/start/end. Malformed ones are skipped after their
                // fault is recorded.
                if (parts.size() != 3) {
                    r.fail(kDayPlans, IcalFault::BadOrvelleValue, item);
                    continue;
                }
                const auto time = [&r, &parts](int i) -> std::optional<QDateTime> {
                    if (parts[i] == QLatin1String("-"))
                        return std::nullopt;
                    return exactValue(r, kDayPlans, parts[i]);
                };
                // Decodes the key, reversing the encoding in dayPlansText.
                plans.set(QUrl::fromPercentEncoding(parts[0].toLatin1()), {time(1), time(2)});
            }
        }
        r.init.habitExceptions = plans;
    } else if (name != "X-LIC-ERROR") {
        // Another client's property, or one of a later Orvelle: kept, so writing back loses
        // nothing.
        r.extras.push_back(p);
    }
}

void readProperty(Reading& r, icalproperty* p)
{
    // Properties the mapping reads go into Init or the Reading, DTSTAMP and LAST-MODIFIED are
    // dropped because every write makes them anew, and everything else is kept in extras.
    switch (icalproperty_isa(p)) {
    case ICAL_UID_PROPERTY:
        r.init.id = QString::fromUtf8(icalproperty_get_uid(p));
        break;
    case ICAL_SUMMARY_PROPERTY:
        r.init.title = QString::fromUtf8(icalproperty_get_summary(p));
        break;
    case ICAL_DTSTART_PROPERTY:
        r.start = p;
        break;
    case ICAL_DUE_PROPERTY:
    case ICAL_DTEND_PROPERTY:
        // DUE and DTEND share one slot, and the last one read wins.
        r.end = p;
        break;
    case ICAL_DURATION_PROPERTY:
        r.duration = r.duration ? r.duration : p; // the one whose line endAfter reads
        break;
    case ICAL_LOCATION_PROPERTY:
        r.init.location = QString::fromUtf8(icalproperty_get_location(p));
        break;
    case ICAL_STATUS_PROPERTY:
        // COMPLETED sets completion and NEEDS-ACTION is dropped as the default. Any other status
        // is kept in extras, where keptOf later finds it.
        if (icalproperty_get_status(p) == ICAL_STATUS_COMPLETED)
            r.init.isCompleted = true;
        else if (icalproperty_get_status(p) != ICAL_STATUS_NEEDSACTION)
            r.extras.push_back(p);
        break;
    case ICAL_COMPLETED_PROPERTY:
        r.init.isCompleted = true;
        break;
    case ICAL_PRIORITY_PROPERTY:
        r.priority = icalproperty_get_priority(p);
        break;
    case ICAL_CATEGORIES_PROPERTY:
        // Only a CATEGORIES whose whole value is a quadrant label gives the label. Any other
        // CATEGORIES is kept.
        if (const auto q = quadrantLabelled(QString::fromUtf8(icalproperty_get_categories(p))))
            r.label = q;
        else
            r.extras.push_back(p);
        break;
    case ICAL_DTSTAMP_PROPERTY:
    case ICAL_LASTMODIFIED_PROPERTY:
        break;
    case ICAL_RRULE_PROPERTY:
        // Only the first plain daily RRULE of a VTODO can make a habit. A VEVENT's rules, later
        // rules and any other kind go to extras.
        if (!r.rrule && !r.isEvent && isPlainDaily(p))
            r.rrule = p;
        else
            r.extras.push_back(p);
        break;
    case ICAL_X_PROPERTY:
        readXProperty(r, p);
        break;
    default:
        r.extras.push_back(p);
        break;
    }
}

std::optional<QDateTime> dateTimeOf(Reading& r, icalproperty* p, const char* name)
{
    // An absent property is not a fault.
    if (!p)
        return std::nullopt;
    IcalError error;
    const auto value = readDateTime(p, *r.source->zones, r.source->calendar, &error);
    if (!value)
        r.fail(name, error.fault, error.detail);
    return value;
}

// The seconds of a DURATION as written ("-P1W", "P2DT3H"), read from the text: libical keeps
// each number in 32 bits and its sum in an int, so larger ones wrap into plausible dates.
std::optional<qint64> durationSeconds(QByteArrayView text)
{
    // An optional sign, P, then either weeks alone or days followed by a T part of hours, minutes
    // and seconds, each number at most 12 digits.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?)P(?:(\d{1,12})W|(?:(\d{1,12})D)?(?:T(?:(\d{1,12})H)?(?:(\d{1,12})M)?(?:(\d{1,12})S)?)?)$)"));
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(text.trimmed()));
    // The length check refuses "P", "PT", "-P" and "+P", which name no amount.
    if (!m.hasMatch() || m.capturedLength(0) <= 2)
        return std::nullopt;
    const auto number = [&m](int group) { return m.captured(group).toLongLong(); };
    // Twelve digits of weeks, times 604800 seconds, stay far below the qint64 limit. For example,
    // "P2DT3H" gives 2*86400 + 3*3600 = 183600.
    const qint64 seconds =
        number(2) * 7 * 86400 + number(3) * 86400 + number(4) * 3600 + number(5) * 60 + number(6);
    return m.captured(1) == QLatin1String("-") ? -seconds : seconds;
}

// The end a DURATION gives, if it is one Orvelle can keep.
std::optional<QDateTime> endAfter(Reading& r, const QDateTime& start)
{
    constexpr char kName[] = "DURATION";
    // Reads the DURATION line of this component from the scanned text instead of libical's value.
    // A missing line gives an empty text, which fails as BadValue.
    const int index = propertyIndex(*r.source->scan, r.source->begin, kName);
    const QByteArrayView text = index >= 0 ? r.source->scan->lines[index].value() : "";
    const auto seconds = durationSeconds(text);
    if (!seconds) {
        r.fail(kName, IcalFault::BadValue, QString::fromUtf8(text));
        return std::nullopt;
    }
    if (*seconds < 0) {
        r.fail(kName, IcalFault::NegativeDuration, QString::fromUtf8(text));
        return std::nullopt;
    }
    // More than the years iCalendar holds cannot end within them (and would overflow).
    constexpr qint64 kMaxSeconds = qint64(kLastYear) * 366 * 86400;
    const auto end =
        *seconds <= kMaxSeconds ? std::optional(start.addSecs(*seconds)) : std::nullopt;
    if (!end || !isWritable(*end)) {
        r.fail(kName, IcalFault::YearOutOfRange, QString::fromUtf8(text));
        return std::nullopt;
    }
    return end;
}

// Start and end as Orvelle shows them. An all-day item starts at its day's midnight; one that
// spans more days ends at 23:59 of its last day (a VEVENT's DTEND date is the day after).
void readTimes(Reading& r)
{
    // Both are read first so that their faults are recorded. DURATION is used only when there is a
    // start and no DUE or DTEND.
    const std::optional<QDateTime> start = dateTimeOf(r, r.start, "DTSTART");
    std::optional<QDateTime> end = dateTimeOf(r, r.end, r.isEvent ? "DTEND" : "DUE");
    if (!end && start && r.duration)
        end = endAfter(r, *start);
    if (r.error)
        return;
    // Whether the item is all-day follows DTSTART's type, or DUE or DTEND's when there is no
    // start.
    const bool allDay = r.start ? isDate(r.start) : (r.end && isDate(r.end));
    if (allDay) {
        const QDate first = (start ? start : end)->date();
        QDate last = end ? end->date() : first;
        // A VEVENT's DTEND date, and the end a DURATION gives from a date, are the day after the
        // last one. DTSTART 20250305 with DTEND 20250307 gives the 5th at 00:00 to the 6th at
        // 23:59, while DTEND 20250306 gives no end.
        if (r.isEvent || (r.duration && !r.end))
            last = last.addDays(-1);
        r.init.startTime = QDateTime(first, QTime(0, 0));
        if (last > first)
            r.init.endTime = QDateTime(last, QTime(23, 59));
        // A to-do due on a day: shown on that day, and written back as its due date.
        r.dueDay = !r.isEvent && !r.start && !r.init.isCountdown;
        return;
    }
    r.init.startTime = start;
    // A countdown's DUE or DTEND is its deadline and its end comes from X-ORVELLE-END. For any
    // other item the property is the end and the deadline comes from X-ORVELLE-DEADLINE.
    if (r.init.isCountdown) {
        r.init.deadline = end;
        r.init.endTime = r.endText ? exactValue(r, kEndTime, *r.endText) : std::nullopt;
    } else {
        r.init.endTime = end;
        r.init.deadline = r.deadlineText ? exactValue(r, kDeadline, *r.deadlineText) : std::nullopt;
    }
}

// The component's own part of its extras, and the zones it names.
std::pair<QString, QList<QByteArray>>
extrasOf(icalcomponent* component, const std::vector<icalproperty*>& properties, bool dueDay)
{
    const icalcomponent_kind kind = icalcomponent_isa(component);
    icalcomponent* first = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
    // A VTODO with nothing left over gives empty extras. A VEVENT always gets extras, so that
    // keptOf can find its kind again.
    if (kind == ICAL_VTODO_COMPONENT && properties.empty() && !first && !dueDay)
        return {};
    ComponentPtr extras(icalcomponent_new(kind));
    for (icalproperty* p : properties)
        icalcomponent_add_property(extras.get(), icalproperty_new_clone(p));
    // The due-day marker exists only in the extras, and keptOf reads it from there.
    if (dueDay)
        addText(extras.get(), kDueDay, QString::fromLatin1(kTrue));
    // Subcomponents such as alarms are cloned into the extras whole.
    for (icalcomponent* sub = first; sub;
         sub = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        icalcomponent_add_component(extras.get(), icalcomponent_new_clone(sub));
    char* text = icalcomponent_as_ical_string_r(extras.get());
    const QString result = QString::fromUtf8(text);
    icalmemory_free_buffer(text);
    // Returns the serialized extras together with the TZIDs their kept parts refer to.
    return {result, zoneIdsIn(extras.get())};
}

// What the extras' own component says about writing the mapped fields.
Kept keptOf(icalcomponent* own)
{
    Kept kept;
    // Without an own component the defaults hold: a VTODO with no kept status, no kept categories
    // and no due day.
    if (!own)
        return kept;
    kept.isEvent = icalcomponent_isa(own) == ICAL_VEVENT_COMPONENT;
    for (icalproperty* p = icalcomponent_get_first_property(own, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(own, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        if (kind == ICAL_STATUS_PROPERTY)
            kept.keptStatus = true;
        else if (kind == ICAL_CATEGORIES_PROPERTY)
            kept.categories << QString::fromUtf8(icalproperty_get_categories(p));
        else if (kind == ICAL_X_PROPERTY && qstrcmp(icalproperty_get_x_name(p), kDueDay) == 0)
            kept.dueDay = true;
    }
    return kept;
}

std::optional<IcalError> unwritable(const PlanEvent& event)
{
    const auto fault = [&event](IcalFault f, const char* field) {
        return IcalError{f, 0, QLatin1String(field), {}, event.title()};
    };
    // A UID with a control character is refused. The byte limit is checked only when reading.
    if (std::any_of(event.id().begin(), event.id().end(), isControl))
        return fault(IcalFault::UidControlCharacter, "id");
    // The first unwritable date-time is reported by its field name, along with the event's title.
    for (const auto& [name, value] : namedDateTimes(event)) {
        if (!isWritable(value))
            return fault(IcalFault::YearOutOfRange, name);
    }
    return std::nullopt;
}

} // namespace

icalcomponent* newComponent(const PlanEvent& event, const QDateTime& stamp, icalcomponent* own,
                            IcalError* error)
{
    if (const auto fault = unwritable(event)) {
        *error = *fault;
        return nullptr;
    }
    const Kept kept = keptOf(own);
    icalcomponent* component =
        icalcomponent_new(kept.isEvent ? ICAL_VEVENT_COMPONENT : ICAL_VTODO_COMPONENT);
    addMapped(component, event, stamp, kept);
    if (!own)
        return component;
    for (icalproperty* p = icalcomponent_get_first_property(own, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(own, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        // What the event says now wins over what the extras remember.
        if ((kind == ICAL_STATUS_PROPERTY && event.isCompleted()) ||
            kind == ICAL_CATEGORIES_PROPERTY ||
            (kind == ICAL_X_PROPERTY && qstrcmp(icalproperty_get_x_name(p), kDueDay) == 0))
            continue;
        icalcomponent_add_property(component, icalproperty_new_clone(p));
    }
    // Subcomponents are added after all the properties.
    for (icalcomponent* sub = icalcomponent_get_first_component(own, ICAL_ANY_COMPONENT); sub;
         sub = icalcomponent_get_next_component(own, ICAL_ANY_COMPONENT))
        icalcomponent_add_component(component, icalcomponent_new_clone(sub));
    return component;
}

QByteArray textValue(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!isControl(c) || c == u'\t' || c == u'\n')
            kept.append(c);
    }
    return kept.toUtf8();
}

std::optional<ComponentReading> readComponent(icalcomponent* component,
                                              const ComponentSource& source, IcalError* error)
{
    Reading r;
    r.source = &source;
    r.isEvent = icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
        readProperty(r, p);

    // A missing or empty UID gets a new id. One longer than box::kMaxTextKeyBytes in UTF-8, or
    // holding a control character, fails.
    if (!r.init.id || r.init.id->isEmpty())
        r.init.id = PlanEvent::newId();
    else if (r.init.id->toUtf8().size() > box::kMaxTextKeyBytes)
        r.fail("UID", IcalFault::UidTooLong, QString::number(box::kMaxTextKeyBytes));
    else if (std::any_of(r.init.id->begin(), r.init.id->end(), isControl))
        r.fail("UID", IcalFault::UidControlCharacter);
    // The marker gives an empty location only when no LOCATION was read.
    if (r.emptyLocation && !r.init.location)
        r.init.location = QString();
    // Without a label, the item counts as not important and not urgent.
    const QuadrantType labelled = r.label.value_or(QuadrantType::notImportantNotUrgent);
    // The priority wins over the label: it is what other clients let the user change.
    const bool priorityGiven = r.priority && *r.priority > 0;
    // PRIORITY 1 to 4 means important and 5 to 9 means not, while 0 or no priority leaves it to
    // the label. Urgency always comes from the label. Priority 5 with an important-and-urgent
    // label reads as not important but urgent.
    r.init.isImportant = priorityGiven ? *r.priority <= 4 : quadrant::isImportant(labelled);
    r.init.isUrgent = quadrant::isUrgent(labelled);
    // A rule with a start makes a habit, except on an item that has a quadrant label but no habit
    // flag. A rule without a start is kept in extras.
    if (r.rrule && !r.init.isHabit && r.start && r.label)
        r.extras.push_back(r.rrule); // an Orvelle task that someone made recurring
    else if (r.rrule && r.start)
        r.init.isHabit = true;
    else if (r.rrule)
        r.extras.push_back(r.rrule);
    readTimes(r);
    if (r.error) {
        *error = *r.error;
        // The line is looked up from the fault's field, after the fact.
        error->line = lineOf(source, error->field);
        return std::nullopt;
    }
    auto [extras, zoneIds] = extrasOf(component, r.extras, r.dueDay);
    return ComponentReading{{PlanEvent(std::move(r.init)), {extras}}, zoneIds};
}

int lineOf(const ComponentSource& source, const QString& field)
{
    // Without scanned lines the line is 0. A field that cannot be found falls back to the
    // component's BEGIN line.
    if (!source.scan || source.begin < 0)
        return 0;
    const int index = propertyIndex(*source.scan, source.begin, field.toLatin1().toUpper());
    return source.scan->lines[index >= 0 ? index : source.begin].line;
}

} // namespace ical
