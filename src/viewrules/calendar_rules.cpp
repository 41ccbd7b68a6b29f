/*
 * Calendar view rules: which days an event marks, the marker count per day of a page, the list for
 * one day with its time texts, and the Sunday-first month grid. markedDays decides marking: an
 * event without a start marks nothing, a habit marks every day from its start on, a deadline
 * countdown marks today through its deadline, and any other event marks its start day.
 */
#include "calendar_rules.h"

#include "models/day_rules.h"

#include <algorithm>

namespace calendarview {
namespace {

constexpr int kDaysPerWeek = 7;

bool isDeadlineCountdown(const PlanEvent& event)
{
    return event.isCountdown() && event.deadline().has_value();
}

// The date of dayrules::day(x), read without making its local midnight, which costs a
// time-zone lookup.
QDate dateOf(const QDateTime& x)
{
    return x.date();
}

QString hhmm(const QDateTime& x)
{
    return x.toString(QStringLiteral("HH:mm"));
}

struct DayRange
{
    QDate first;
    QDate last; // null: no end
};

// The days the loader returns the event for; empty (first null) when none.
DayRange markedDays(const PlanEvent& event, const QDate& today)
{
    // This runs before the countdown case, so a deadline countdown without a start marks no day.
    if (!event.startTime())
        return {};
    const QDate start = dateOf(*event.startTime());
    if (event.isHabit())
        return {start, QDate()};
    if (isDeadlineCountdown(event)) {
        const QDate deadline = dateOf(*event.deadline());
        // With today 5 May and a deadline of 8 May, it marks 5 to 8 May; once today passes the
        // deadline it marks nothing, and the start day plays no part.
        return today <= deadline ? DayRange{today, deadline} : DayRange{};
    }
    return {start, start};
}

} // namespace

bool isCandidate(const PlanEvent& event)
{
    return event.startTime().has_value() || isDeadlineCountdown(event);
}

bool marksDay(const PlanEvent& event, const QDate& d, const QDate& today)
{
    const DayRange range = markedDays(event, today);
    // A null last means the range never ends, as for habits.
    return range.first.isValid() && d >= range.first && (range.last.isNull() || d <= range.last);
}

QList<int> markerCounts(const QList<PlanEvent>& events, const QDate& first, int dayCount,
                        const QDate& today)
{
    // A negative dayCount gives an empty list rather than a negative size.
    QList<int> counts(std::max(dayCount, 0), 0);
    if (counts.isEmpty())
        return counts;
    const QDate pageFirst = first;
    const QDate pageLast = first.addDays(dayCount - 1);
    for (const PlanEvent& event : events) {
        const DayRange range = markedDays(event, today);
        if (!range.first.isValid())
            continue;
        // The range is clipped to the page; a range wholly before or after the page leaves from
        // after to, so the loop runs zero times.
        const QDate from = std::max(range.first, pageFirst);
        const QDate to = range.last.isNull() ? pageLast : std::min(range.last, pageLast);
        // i is the offset from pageFirst, so it stays inside counts. A page starting 28 April with
        // a habit from 2 May counts from index 4 to the end.
        for (qint64 i = pageFirst.daysTo(from); i <= pageFirst.daysTo(to); ++i)
            ++counts[i];
    }
    return counts;
}

QList<PlanEvent> dayList(const QList<PlanEvent>& events, const QDateTime& s, const QDateTime& today)
{
    QList<PlanEvent> list;
    for (const PlanEvent& event : events) {
        // Events already done on S are left out, and only candidates are considered.
        if (isCandidate(event) && !dayrules::doneOn(event, s) && dayrules::fallsOn(event, s, today))
            list.append(event);
    }
    return list;
}

QString timeText(const PlanEvent& event, const QDateTime& s)
{
    const dayrules::DayTimes times = dayrules::timesOn(event, s);
    const auto span = [&times] {
        QString text = times.start ? hhmm(*times.start) : QString();
        if (times.end)
            text += QStringLiteral(" - ") + hhmm(*times.end);
        return text;
    };
    // Other events give "HH:mm - HH:mm", a start alone, " - HH:mm" for an end alone, or an empty
    // text.
    if (!isDeadlineCountdown(event))
        return span();
    const QString plan = times.start && times.end ? span() : QStringLiteral("未安排");
    return QStringLiteral("截止: ") + event.deadline()->toString(QStringLiteral("MM-dd HH:mm")) +
           QStringLiteral("\n今日计划: ") + plan;
}

QDate startOfWeek(QDate day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, and mod 7 turns Sunday into 0, so weeks
    // start on Sunday; a Wednesday (3) goes back 3 days.
    return day.addDays(-(day.dayOfWeek() % kDaysPerWeek));
}

QList<QDate> monthPageDays(QDate day)
{
    // The grid runs from the Sunday on or before the 1st to the Saturday that ends the week of the
    // month's last day, so it always holds whole weeks.
    const QDate first = startOfWeek(QDate(day.year(), day.month(), 1));
    const QDate lastWeek = startOfWeek(QDate(day.year(), day.month(), day.daysInMonth()));
    QList<QDate> days;
    for (QDate d = first; d < lastWeek.addDays(kDaysPerWeek); d = d.addDays(1))
        days.append(d);
    return days;
}

} // namespace calendarview
