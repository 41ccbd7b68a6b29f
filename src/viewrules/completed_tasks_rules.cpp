/*
 * Turns the plan into the records tab's history: it collects completed tasks, then every habit
 * check-in, groups them by day newest first, and orders each day by quadrant, then time. The other
 * functions format the day heading, the suffix beside an entry and its stripe colour.
 */
#include "completed_tasks_rules.h"

#include "models/day_rules.h"
#include "models/quadrant_colors.h"

#include <algorithm>
#include <map>

namespace records {

namespace {

QDateTime entryTime(const CompletedEntry& entry, const QDateTime& day)
{
    // A check-in orders by its own time; a task without a start orders at the day's midnight.
    if (entry.checkinDate)
        return *entry.checkinDate;
    return entry.event.startTime().value_or(day);
}

QDateTime entryDay(const CompletedEntry& entry, const QDateTime& today)
{
    // The grouping day is the check-in's day, else the start's day, else today.
    if (entry.checkinDate)
        return dayrules::day(*entry.checkinDate);
    const auto& start = entry.event.startTime();
    return start ? dayrules::day(*start) : dayrules::day(today);
}

} // namespace

QList<CompletedDay> completedDays(const QList<PlanEvent>& events, const QDateTime& today)
{
    QList<CompletedEntry> entries;
    for (const PlanEvent& event : events) {
        // Completed habits are left out here; they show only through their check-ins.
        if (event.isCompleted() && !event.isHabit())
            entries.append({event, std::nullopt});
    }
    for (const PlanEvent& event : events) {
        if (!event.isHabit() || !event.streakDates())
            continue;
        for (const QDateTime& date : *event.streakDates())
            entries.append({event, date});
    }

    // std::greater makes the map walk newest date first; within one date the entries keep their
    // append order.
    std::map<QDate, QList<CompletedEntry>, std::greater<>> byDay;
    for (const CompletedEntry& entry : entries)
        byDay[entryDay(entry, today).date()].append(entry);

    QList<CompletedDay> days;
    for (auto& [date, dayEntries] : byDay) {
        // The heading day is the local midnight of the grouped date.
        const QDateTime day(date, QTime(0, 0), Qt::LocalTime);
        // Stable, so ties keep tasks before check-ins and each in store order.
        std::stable_sort(dayEntries.begin(), dayEntries.end(),
                         [&day](const CompletedEntry& a, const CompletedEntry& b) {
                             const int qa = quadrant::index(quadrant::of(a.event));
                             const int qb = quadrant::index(quadrant::of(b.event));
                             if (qa != qb)
                                 return qa < qb;
                             return entryTime(a, day) < entryTime(b, day);
                         });
        days.append({day, dayEntries});
    }
    return days;
}

QString dayHeading(const QDateTime& day)
{
    return day.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString entrySuffix(const CompletedEntry& entry)
{
    // A check-in's suffix shows no time at all.
    if (entry.checkinDate)
        return QStringLiteral("  (打卡)");
    const auto& start = entry.event.startTime();
    if (!start)
        return {};
    QString time = start->toString(QStringLiteral("MM-dd HH:mm"));
    // The end adds only its time of day, even when it falls on another date than the start.
    if (const auto& end = entry.event.endTime())
        time += QStringLiteral(" - ") + end->toString(QStringLiteral("HH:mm"));
    return QStringLiteral("  (%1)").arg(time);
}

quint32 stripeColor(const PlanEvent& event)
{
    return quadrant::stripeColor(quadrant::of(event));
}

} // namespace records
