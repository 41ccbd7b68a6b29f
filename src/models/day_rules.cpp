/*
 * Implements the shared day rules. Days are compared as local midnights produced by day(). fallsOn
 * decides whether an event shows on S, timesOn gives its times there, and doneOn says whether it
 * is checked off. A day's own plan is looked up in habitExceptions under dayKey(S). wallClock and
 * moveOnto carry clock times onto S across daylight-saving gaps.
 */
#include "day_rules.h"

namespace dayrules {

QDateTime day(const QDateTime& x)
{
    return QDateTime(x.date(), QTime(0, 0), Qt::LocalTime);
}

bool sameDay(const QDateTime& a, const QDateTime& b)
{
    return a.date() == b.date();
}

// Zero-padded to at least four digits for the year. Example: 7 March of year 5 gives "0005-03-07",
// the form used as habitExceptions keys.
QString dayKey(const QDateTime& s)
{
    const QDate d = s.date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

const DayPlan* dayPlan(const PlanEvent& event, const QDateTime& s)
{
    const auto& exceptions = event.habitExceptions();
    return exceptions ? exceptions->find(dayKey(s)) : nullptr;
}

// An invalid local time means the time falls in a skipped hour. The same wall time on the day
// before supplies the old offset, the time is read at that fixed offset, and it is converted back
// to local time. Example: 02:30 at +01:00 is 01:30 UTC, which the new +02:00 shows as 03:30.
QDateTime wallClock(QDate date, QTime time)
{
    const QDateTime result(date, time, Qt::LocalTime);
    if (result.isValid())
        return result;
    const int offsetBefore = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetBefore).toLocalTime();
}

// Only hour and minute are carried over; seconds and the date of t are dropped.
QDateTime moveOnto(const QDateTime& t, const QDateTime& s)
{
    return wallClock(s.date(), QTime(t.time().hour(), t.time().minute()));
}

// The cases are checked in order. A countdown with a deadline shows from today through its
// deadline day, whatever its start. An event without a start shows every day. A habit shows from
// its start day on. An event with no end shows only on its start day. Any other event shows on
// each day from start to end, inclusive. S must be an exact local midnight for these comparisons.
bool fallsOn(const PlanEvent& event, const QDateTime& s, const QDateTime& today)
{
    if (event.isCountdown() && event.deadline())
        return s >= today && s <= day(*event.deadline());
    const auto& start = event.startTime();
    if (!start)
        return true;
    if (event.isHabit())
        return s >= day(*start);
    const auto& end = event.endTime();
    if (!end)
        return s == day(*start);
    return s >= day(*start) && s <= day(*end);
}

// A day plan overrides everything for a habit in PerDayHabits form. A countdown uses its day plan
// in either form; without one, it takes the deadline's hour and minute on S, lasting one hour.
// Other events keep their own times.
DayTimes timesOn(const PlanEvent& event, const QDateTime& s, HabitTimes form)
{
    const bool perDayHabit = event.isHabit() && form == HabitTimes::PerDayHabits;
    const DayPlan* plan = dayPlan(event, s);
    if (perDayHabit && plan)
        return {plan->startTime, plan->endTime};
    if (event.isCountdown() && event.deadline()) {
        if (plan)
            return {plan->startTime, plan->endTime};
        const QDateTime start = moveOnto(*event.deadline(), s);
        return {start, start.addSecs(3600)};
    }
    if (perDayHabit) {
        DayTimes times;
        if (event.startTime())
            times.start = moveOnto(*event.startTime(), s);
        if (event.endTime())
            times.end = moveOnto(*event.endTime(), s);
        // An overnight habit ends on the next day.
        if (times.start && times.end && *times.end < *times.start)
            times.end = times.end->addDays(1);
        return times;
    }
    return {event.startTime(), event.endTime()};
}

// A habit counts as done on S when any check-in shares S's date. A habit with no streak list, and
// any other event, uses isCompleted.
bool doneOn(const PlanEvent& event, const QDateTime& s)
{
    if (event.isHabit() && event.streakDates()) {
        for (const QDateTime& checkIn : *event.streakDates()) {
            if (sameDay(checkIn, s))
                return true;
        }
        return false;
    }
    return event.isCompleted();
}

} // namespace dayrules
