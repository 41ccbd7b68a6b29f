#pragma once

#include "plan_event.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Which plan events fall on a day, with which times, and whether they are done there: the one
// definition every day view shares. S is the day shown (a local midnight), T is today.
namespace dayrules {

// Local midnight of x's year, month and day.
QDateTime day(const QDateTime& x);
// Equal year, month and day; the time of day is ignored.
bool sameDay(const QDateTime& a, const QDateTime& b);
// "yyyy-MM-dd", ASCII digits.
QString dayKey(const QDateTime& s);
// The event's day's plan for S, or nullptr when there is none (presence of the key counts).
const DayPlan* dayPlan(const PlanEvent& event, const QDateTime& s);
// The local date-time at `time` on `date`. A time that a daylight-saving change skips is read
// on the clock from before the change, as a calendar does: 02:30 on that night becomes 03:30.
QDateTime wallClock(QDate date, QTime time);
// A new local date-time on S's date at t's hour and minute, seconds zero.
QDateTime moveOnto(const QDateTime& t, const QDateTime& s);

bool fallsOn(const PlanEvent& event, const QDateTime& s, const QDateTime& today);

struct DayTimes
{
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    friend bool operator==(const DayTimes&, const DayTimes&) = default;
};

// PerDayHabits is the board's form; OwnHabitTimes, the calendar's, shows a habit on its own
// start and end instead of its day's plan or its daily times moved onto S.
enum class HabitTimes
{
    PerDayHabits,
    OwnHabitTimes
};

DayTimes timesOn(const PlanEvent& event, const QDateTime& s,
                 HabitTimes form = HabitTimes::PerDayHabits);

bool doneOn(const PlanEvent& event, const QDateTime& s);

} // namespace dayrules
