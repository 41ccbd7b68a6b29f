/*
 * Turns the time expressions read from one phrase into a concrete start and end, a repeat rule, a
 * whole day or a bare duration, measured against the local "now". For each kind, resolve takes the
 * first expression that holds it and marks that expression used. An offset decides everything by
 * itself. Otherwise the time of day is worked out first, because an open day such as a bare
 * weekday depends on whether that time is still ahead today. Every wall-clock time goes through
 * dayrules::wallClock.
 */
#include "time_resolution.h"

#include "models/day_rules.h"
#include "time_words.h"

namespace timeresolution {
namespace {

using timegrammar::ClockTime;
using timegrammar::DaySpec;
using timegrammar::PartOfDay;
using timegrammar::TimeExpression;

constexpr int kMinutesPerDay = 24 * 60;
constexpr qint64 kOneHourSecs = 60 * 60;
constexpr int kDaysSearched = 400; // a repeat on the 31st may skip months

// A wall-clock time that may lie on a later day (「晚上12点」 is 00:00 of the next day).
struct WallTime
{
    int dayShift = 0;
    QTime time;
};

// Under the Night shift, 12 becomes 24 and hours below 5 gain 24, so 2 becomes 26, which lands on
// the next day. Under AfterMorning, 11 stays and 10 becomes 22.
int hourIn(int hour, PartOfDay period)
{
    using timewords::HourShift;
    switch (timewords::kPartOfDayRules[int(period)].shift) {
    case HourShift::None:
        return hour;
    case HourShift::MidnightIsZero:
        return hour == 12 ? 0 : hour;
    case HourShift::AfterMorning:
        return hour < 11 ? hour + 12 : hour;
    case HourShift::Afternoon:
        return hour < 12 ? hour + 12 : hour;
    case HourShift::Night:
        if (hour == 12)
            return 24;
        if (hour < 5)
            return hour + 24;
        return hour < 12 ? hour + 12 : hour;
    }
    return hour;
}

// Out-of-range values roll over like the calendar: 「25点」 is 01:00 of the next day.
WallTime wallTime(int hour, int minute)
{
    // 26 hours gives 1560 minutes: one day shift, and 120 minutes into it, 02:00.
    const int total = hour * 60 + minute;
    const int minuteOfDay = total % kMinutesPerDay;
    return {total / kMinutesPerDay, QTime(minuteOfDay / 60, minuteOfDay % 60)};
}

WallTime wallTime(const ClockTime& clock)
{
    return wallTime(hourIn(clock.hour, clock.period), clock.minute);
}

QDateTime at(QDate day, const WallTime& t)
{
    // The day shift is added before wallClock sees the date.
    return dayrules::wallClock(day.addDays(t.dayShift), t.time);
}

bool matches(const DaySpec& spec, QDate day)
{
    // A zero weekday or month day matches any day. workdays keeps only Monday to Friday, by
    // dayOfWeek alone.
    if (spec.weekday && day.dayOfWeek() != spec.weekday)
        return false;
    if (spec.monthDay && day.day() != spec.monthDay)
        return false;
    return !spec.workdays || day.dayOfWeek() <= 5;
}

// The first matching day from today; today only while `time` (if any) is still ahead.
QDate nextDay(const DaySpec& spec, const QDateTime& now, const std::optional<WallTime>& time)
{
    const QDate today = now.date();
    // Today counts when there is no time, when the time falls on a later day, or when it is
    // strictly after now. At 15:00 on a Friday, 「周五下午2点」 goes to the Friday a week later.
    const bool todayAhead = !time || time->dayShift > 0 || time->time > now.time();
    for (int days = todayAhead ? 0 : 1; days < kDaysSearched; ++days) {
        const QDate day = today.addDays(days);
        if (matches(spec, day))
            return day;
    }
    // If no day matches within the window, an invalid date is returned and resolve gives no start.
    return {};
}

template<typename Predicate>
qsizetype firstWhere(const QList<TimeExpression>& expressions, Predicate predicate)
{
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        if (predicate(expressions[i]))
            return i;
    }
    return -1;
}

QDateTime toTheMinute(const QDateTime& t)
{
    const QTime time = t.time();
    // Drops seconds and milliseconds so offset starts fall on whole minutes.
    return t.addMSecs(-(time.second() * 1000 + time.msec()));
}

// A range's end on the start's day, after the start: in the afternoon when its hour was given
// without a period (「11点到1点」), else on the next day (「晚上10点到2点」).
QDateTime rangeEnd(ClockTime until, PartOfDay startPeriod, QDate day, const QDateTime& start)
{
    const bool ownPeriod = until.period != PartOfDay::None;
    if (!ownPeriod)
        until.period = startPeriod;
    QDateTime end = at(day, wallTime(until));
    // 「11点到1点」 has no periods, so 01:00 is not after 11:00 and the end becomes 13:00. Any end
    // still not after the start then moves forward a day at a time.
    if (end <= start && !ownPeriod && until.hour < 12)
        end = at(day, wallTime(until.hour + 12, until.minute));
    while (end <= start)
        end = end.addDays(1);
    return end;
}

} // namespace

Resolved resolve(const QList<TimeExpression>& expressions, const QDateTime& localNow)
{
    const QDateTime now = localNow.toLocalTime();
    Resolved r;
    r.used = QList<bool>(expressions.size(), false);
    auto use = [&r](qsizetype i) {
        if (i >= 0)
            r.used[i] = true;
        return i >= 0;
    };

    const qsizetype lengthAt =
        firstWhere(expressions, [](const TimeExpression& e) { return e.durationMinutes; });
    const std::optional<int> length =
        lengthAt >= 0 ? expressions[lengthAt].durationMinutes : std::nullopt;

    if (const qsizetype offsetAt =
            firstWhere(expressions, [](const TimeExpression& e) { return e.offsetMinutes; });
        use(offsetAt)) {
        // At 10:07:42, 「2小时后」 starts at 12:07:00 and ends an hour later, or after the first
        // duration if one was written.
        r.start = toTheMinute(now.addSecs(qint64(*expressions[offsetAt].offsetMinutes) * 60));
        r.end = r.start->addSecs(length ? qint64(*length) * 60 : kOneHourSecs);
        use(lengthAt);
        return r;
    }

    const qsizetype repeatAt =
        firstWhere(expressions, [](const TimeExpression& e) { return e.repeat.has_value(); });
    const qsizetype dayAt = firstWhere(
        expressions, [](const TimeExpression& e) { return e.parts & quint16(SpanPart::Day); });
    const qsizetype clockAt =
        firstWhere(expressions, [](const TimeExpression& e) { return e.clock.has_value(); });
    const qsizetype partAt =
        firstWhere(expressions, [](const TimeExpression& e) { return e.part != PartOfDay::None; });

    std::optional<WallTime> time;
    PartOfDay period = PartOfDay::None;
    if (use(clockAt)) {
        ClockTime clock = *expressions[clockAt].clock;
        // The part-of-day expression is used only when the clock lacks its own period.
        if (clock.period == PartOfDay::None && use(partAt))
            clock.period = expressions[partAt].part;
        period = clock.period;
        time = wallTime(clock);
    } else if (use(partAt)) {
        period = expressions[partAt].part;
        // A part of day without a clock starts at that part's default hour from the table.
        time = wallTime(timewords::kPartOfDayRules[int(period)].defaultHour, 0);
    }

    use(repeatAt);
    if (repeatAt >= 0)
        r.repeat = expressions[repeatAt].repeat;
    DaySpec spec;
    // A written day beats the repeat's first occurrence. A yearly repeat's first occurrence has
    // kind None, so it falls to today.
    if (use(dayAt))
        spec = expressions[dayAt].day;
    else if (repeatAt >= 0)
        spec = expressions[repeatAt].day;

    QDate day;
    switch (spec.kind) {
    case DaySpec::Kind::Fixed:
        day = spec.date;
        break;
    case DaySpec::Kind::Next:
        day = nextDay(spec, now, time);
        break;
    case DaySpec::Kind::None:
        // A time with no day means today, even when that time has passed.
        if (time)
            day = now.date();
        break;
    }

    if (time && day.isValid()) {
        r.start = at(day, *time);
        // The end is chosen in order: a written range end, then a duration, then one hour.
        if (clockAt >= 0 && expressions[clockAt].until)
            r.end = rangeEnd(*expressions[clockAt].until, period, day, *r.start);
        else if (use(lengthAt))
            r.end = r.start->addSecs(qint64(*length) * 60);
        else
            r.end = r.start->addSecs(kOneHourSecs);
    } else if (day.isValid()) {
        // A day without a time starts at midnight and is flagged day-only.
        r.start = dayrules::wallClock(day, QTime(0, 0));
        r.dayOnly = true;
    } else if (use(lengthAt)) {
        // Only a duration, with no day and no time, is returned as bare minutes.
        r.durationMinutes = length;
    }
    return r;
}

} // namespace timeresolution
