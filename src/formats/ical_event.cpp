#include "ical_event.h"

#include "boxstore/frame.h"
#include "ical_handle.h"
#include "ical_times.h"
#include "models/quadrant_type.h"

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
constexpr char kPrefix[] = "X-ORVELLE-";
constexpr char kTrue[] = "TRUE";
constexpr char kNone[] = "NONE"; // an empty list, which is not the same as none
constexpr int kImportantPriority = 1;
constexpr int kOtherPriority = 5;

void addText(icalcomponent* c, const char* name, const QString& value)
{
    icalproperty* p = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

// A check-in day at its local midnight (how the app keeps them) is written as its date.
QString dayText(const QDateTime& day)
{
    if (day.timeSpec() == Qt::LocalTime && day == QDateTime(day.date(), QTime(0, 0)))
        return day.date().toString(QStringLiteral("yyyyMMdd"));
    return exactText(day);
}

std::optional<QDateTime> parseDayText(const QString& text)
{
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
    return items.isEmpty() ? QString::fromLatin1(kNone) : items.join(QLatin1Char(' '));
}

QString optionalExact(const std::optional<QDateTime>& value)
{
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

void addMapped(icalcomponent* c, const PlanEvent& e, const QDateTime& stamp, bool isEvent,
               bool keptStatus)
{
    icalcomponent_add_property(c, icalproperty_new_uid(e.id().toUtf8().constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(utcTime(stamp)));
    if (!e.title().isEmpty())
        icalcomponent_add_property(c, icalproperty_new_summary(e.title().toUtf8().constData()));
    if (e.startTime())
        icalcomponent_add_property(c, newDateTimeProperty(ICAL_DTSTART_PROPERTY, *e.startTime()));
    const icalproperty_kind endKind = isEvent ? ICAL_DTEND_PROPERTY : ICAL_DUE_PROPERTY;
    const std::optional<QDateTime>& due = e.isCountdown() ? e.deadline() : e.endTime();
    if (due)
        icalcomponent_add_property(c, newDateTimeProperty(endKind, *due));
    if (e.location() && !e.location()->isEmpty())
        icalcomponent_add_property(c,
                                   icalproperty_new_location(e.location()->toUtf8().constData()));
    else if (e.location())
        addText(c, kEmptyLocation, QString::fromLatin1(kTrue));
    icalcomponent_add_property(
        c, icalproperty_new_priority(e.isImportant() ? kImportantPriority : kOtherPriority));
    icalcomponent_add_property(
        c, icalproperty_new_categories(quadrant::label(quadrant::of(e)).toUtf8().constData()));
    if (isEvent) {
        if (e.isCompleted())
            addText(c, kCompleted, QString::fromLatin1(kTrue));
    } else {
        // Another client's state of an open task (IN-PROCESS, CANCELLED) rides in the extras.
        if (e.isCompleted()) {
            icalcomponent_add_property(c, icalproperty_new_status(ICAL_STATUS_COMPLETED));
            icalcomponent_add_property(c, icalproperty_new_completed(utcTime(stamp)));
        } else if (!keptStatus) {
            icalcomponent_add_property(c, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
        }
    }
    icalcomponent_add_property(c, icalproperty_new_lastmodified(utcTime(stamp)));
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
    return rule.freq == ICAL_DAILY_RECURRENCE && rule.interval <= 1 && rule.count == 0 &&
           icaltime_is_null_time(rule.until) && rule.by_hour[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

std::optional<QuadrantType> quadrantLabelled(const QString& text)
{
    for (const QuadrantType q : quadrant::kAll) {
        if (quadrant::label(q) == text)
            return q;
    }
    return std::nullopt;
}

// The values of one component, as its properties give them, before they make an event.
struct Reading
{
    icalcomponent* calendar = nullptr;
    bool isEvent = false;
    PlanEvent::Init init;
    icalproperty* start = nullptr;
    icalproperty* end = nullptr;
    icalproperty* duration = nullptr;
    icalproperty* rrule = nullptr;
    std::optional<int> priority;
    std::optional<QuadrantType> label;
    bool emptyLocation = false;
    std::optional<QString> endText;
    std::optional<QString> deadlineText;
    std::vector<icalproperty*> extras;
    QString error;

    void fail(const char* property, const QString& what)
    {
        if (error.isEmpty())
            error = QStringLiteral("%1 %2").arg(QLatin1String(property), what);
    }
};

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
        r.init.sortOrder = value.toLongLong(&ok);
        if (!ok)
            r.fail(kSortOrder, QStringLiteral("must be an integer, not \"%1\"").arg(value));
    } else if (name == kEndTime) {
        r.endText = value;
    } else if (name == kDeadline) {
        r.deadlineText = value;
    } else if (name == kStreakDates) {
        QList<QDateTime> days;
        if (value != QLatin1String(kNone)) {
            for (const QString& item : value.split(QLatin1Char(' '))) {
                const auto day = parseDayText(item);
                if (!day)
                    r.fail(kStreakDates, QStringLiteral("has a bad day \"%1\"").arg(item));
                days.append(day.value_or(QDateTime()));
            }
        }
        r.init.streakDates = days;
    } else if (name == kDayPlans) {
        HabitExceptions plans;
        if (value != QLatin1String(kNone)) {
            for (const QString& item : value.split(QLatin1Char(' '))) {
                const QStringList parts = item.split(QLatin1Char('/'));
                const auto time = [&r, &parts, &item](int i) -> std::optional<QDateTime> {
                    if (parts.value(i) == QLatin1String("-"))
                        return std::nullopt;
                    const auto dt = parseExactText(parts.value(i));
                    if (!dt)
                        r.fail(kDayPlans, QStringLiteral("has a bad entry \"%1\"").arg(item));
                    return dt;
                };
                if (parts.size() != 3) {
                    r.fail(kDayPlans, QStringLiteral("has a bad entry \"%1\"").arg(item));
                    continue;
                }
                plans.set(QUrl::fromPercentEncoding(parts[0].toLatin1()), {time(1), time(2)});
            }
        }
        r.init.habitExceptions = plans;
    } else if (name.startsWith(kPrefix)) {
        // A property of a later Orvelle: kept, so writing back loses nothing.
        r.extras.push_back(p);
    } else if (name != "X-LIC-ERROR") {
        r.extras.push_back(p);
    }
}

void readProperty(Reading& r, icalproperty* p)
{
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
        r.end = p;
        break;
    case ICAL_DURATION_PROPERTY:
        r.duration = p;
        break;
    case ICAL_LOCATION_PROPERTY:
        r.init.location = QString::fromUtf8(icalproperty_get_location(p));
        break;
    case ICAL_STATUS_PROPERTY:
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
        if (const auto q = quadrantLabelled(QString::fromUtf8(icalproperty_get_categories(p))))
            r.label = q;
        else
            r.extras.push_back(p);
        break;
    case ICAL_DTSTAMP_PROPERTY:
    case ICAL_LASTMODIFIED_PROPERTY:
        break;
    case ICAL_RRULE_PROPERTY:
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
    if (!p)
        return std::nullopt;
    const auto value = readDateTime(p, r.calendar);
    if (!value)
        r.fail(name, QStringLiteral("is not a date-time"));
    return value;
}

std::optional<QDateTime> exactOf(Reading& r, const std::optional<QString>& text, const char* name)
{
    if (!text)
        return std::nullopt;
    const auto value = parseExactText(*text);
    if (!value)
        r.fail(name, QStringLiteral("is not a date-time: \"%1\"").arg(*text));
    return value;
}

// Start and end as Orvelle shows them. An all-day item starts at its day's midnight; one that
// spans more days ends at 23:59 of its last day (a VEVENT's DTEND date is the day after).
void readTimes(Reading& r)
{
    const std::optional<QDateTime> start = dateTimeOf(r, r.start, "DTSTART");
    std::optional<QDateTime> end = dateTimeOf(r, r.end, r.isEvent ? "DTEND" : "DUE");
    if (!end && start && r.duration) {
        const icaldurationtype d = icalproperty_get_duration(r.duration);
        end = start->addSecs(icaldurationtype_as_int(d));
    }
    const bool allDay = r.start ? isDate(r.start) : (r.end && isDate(r.end));
    if (allDay) {
        const QDate first = (start ? start : end)->date();
        QDate last = end ? end->date() : first;
        if (r.isEvent || (r.duration && !r.end))
            last = last.addDays(-1);
        r.init.startTime = QDateTime(first, QTime(0, 0));
        if (last > first)
            r.init.endTime = QDateTime(last, QTime(23, 59));
        return;
    }
    r.init.startTime = start;
    if (r.init.isCountdown) {
        r.init.deadline = end;
        r.init.endTime = exactOf(r, r.endText, kEndTime);
    } else {
        r.init.endTime = end;
        r.init.deadline = exactOf(r, r.deadlineText, kDeadline);
    }
}

QString extrasText(icalcomponent* component, const std::vector<icalproperty*>& properties)
{
    const icalcomponent_kind kind = icalcomponent_isa(component);
    icalcomponent* first = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
    if (kind == ICAL_VTODO_COMPONENT && properties.empty() && !first)
        return {};
    ComponentPtr extras(icalcomponent_new(kind));
    for (icalproperty* p : properties)
        icalcomponent_add_property(extras.get(), icalproperty_new_clone(p));
    for (icalcomponent* sub = first; sub;
         sub = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        icalcomponent_add_component(extras.get(), icalcomponent_new_clone(sub));
    char* text = icalcomponent_as_ical_string_r(extras.get());
    const QString result = QString::fromUtf8(text);
    icalmemory_free_buffer(text);
    return result;
}

} // namespace

icalcomponent* newComponent(const PlanEvent& event, const QDateTime& stamp,
                            const IcalExtras& extras, QString* error)
{
    for (const auto& [name, value] : namedDateTimes(event)) {
        if (!isWritable(value)) {
            *error = QStringLiteral("field \"%1\" is outside the years 1 to 3000 that the "
                                    "iCalendar form holds")
                         .arg(QLatin1String(name));
            return nullptr;
        }
    }
    ComponentPtr base(extras.isEmpty()
                          ? nullptr
                          : icalcomponent_new_from_string(extras.text.toUtf8().constData()));
    const bool isEvent = base && icalcomponent_isa(base.get()) == ICAL_VEVENT_COMPONENT;
    icalcomponent* component =
        icalcomponent_new(isEvent ? ICAL_VEVENT_COMPONENT : ICAL_VTODO_COMPONENT);
    addMapped(component, event, stamp, isEvent,
              base && icalcomponent_get_first_property(base.get(), ICAL_STATUS_PROPERTY));
    if (base) {
        for (icalproperty* p = icalcomponent_get_first_property(base.get(), ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(base.get(), ICAL_ANY_PROPERTY)) {
            // What the event says now wins over what the extras remember.
            if (icalproperty_isa(p) == ICAL_STATUS_PROPERTY && event.isCompleted())
                continue;
            icalcomponent_add_property(component, icalproperty_new_clone(p));
        }
        for (icalcomponent* sub = icalcomponent_get_first_component(base.get(), ICAL_ANY_COMPONENT);
             sub; sub = icalcomponent_get_next_component(base.get(), ICAL_ANY_COMPONENT))
            icalcomponent_add_component(component, icalcomponent_new_clone(sub));
    }
    return component;
}

std::optional<IcalItem> readComponent(icalcomponent* component, icalcomponent* calendar,
                                      QString* error)
{
    Reading r;
    r.calendar = calendar;
    r.isEvent = icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
        readProperty(r, p);

    if (!r.init.id || r.init.id->isEmpty())
        r.init.id = PlanEvent::newId();
    else if (r.init.id->toUtf8().size() > box::kMaxTextKeyBytes)
        r.fail("UID", QStringLiteral("is longer than %1 UTF-8 bytes").arg(box::kMaxTextKeyBytes));
    if (r.emptyLocation && !r.init.location)
        r.init.location = QString();
    const QuadrantType labelled = r.label.value_or(QuadrantType::notImportantNotUrgent);
    // The priority wins over the label: it is what other clients let the user change.
    const bool priorityGiven = r.priority && *r.priority > 0;
    r.init.isImportant = priorityGiven ? *r.priority <= 4 : quadrant::isImportant(labelled);
    r.init.isUrgent = quadrant::isUrgent(labelled);
    if (r.rrule && !r.init.isHabit && r.start && r.label)
        r.extras.push_back(r.rrule); // an Orvelle task that someone made recurring
    else if (r.rrule && r.start)
        r.init.isHabit = true;
    else if (r.rrule)
        r.extras.push_back(r.rrule);
    readTimes(r);
    if (!r.error.isEmpty()) {
        *error = r.error;
        return std::nullopt;
    }
    return IcalItem{PlanEvent(std::move(r.init)), {extrasText(component, r.extras)}};
}

} // namespace ical
