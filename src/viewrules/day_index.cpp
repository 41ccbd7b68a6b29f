/*
 * Builds, in one pass over the plan, a map from day to the store indices of short dated spans and
 * a list of indices looked at on every day. A day or range query then merges the matching indices
 * with that list, both ascending, back into events in store order.
 */
#include "day_index.h"

#include <algorithm>
#include <iterator>

DayIndex::DayIndex(const QList<PlanEvent>& events)
    : m_events(events)
{
    for (int i = 0; i < events.size(); ++i) {
        const PlanEvent& event = events[i];
        const auto& start = event.startTime();
        // No start, a habit or a countdown: such an event can show on any day.
        if (!start || event.isHabit() || event.isCountdown()) {
            m_anyDay.append(i);
            continue;
        }
        // The day rules read a date-time's day from its own date, UTC or local.
        const QDate first = start->date();
        const QDate last = event.endTime() ? event.endTime()->date() : first;
        const qint64 days = first.daysTo(last);
        // Invalid dates, an end before the start, or more than kMaxListedDays days apart fall back
        // to every day; 62 days apart is still listed, on its 63 days.
        if (!first.isValid() || !last.isValid() || days < 0 || days > kMaxListedDays) {
            m_anyDay.append(i);
            continue;
        }
        for (QDate d = first; d <= last; d = d.addDays(1))
            m_byDay[d].append(i);
    }
}

QList<PlanEvent> DayIndex::eventsOn(const QDateTime& s) const
{
    // The key is the local date of s, while the keys were taken from each start's own date.
    const QList<int> listed = m_byDay.value(s.toLocalTime().date());
    return withAnyDay(listed);
}

QList<PlanEvent> DayIndex::eventsStartingIn(const QDate& first, const QDate& last) const
{
    QList<int> starting;
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1)) {
        for (int i : m_byDay.value(d)) {
            // Only the day an event starts on adds it, so a span met again on later days adds no
            // duplicate.
            if (m_events[i].startTime()->date() == d)
                starting.append(i);
        }
    }
    // Days run in date order, not index order; the merge below needs ascending input.
    std::sort(starting.begin(), starting.end());
    return withAnyDay(starting);
}

QList<PlanEvent> DayIndex::withAnyDay(const QList<int>& listed) const
{
    QList<int> indices;
    indices.reserve(m_anyDay.size() + listed.size());
    // Both lists are ascending and an index sits in only one of them, so the merge yields store
    // order without repeats.
    std::merge(m_anyDay.begin(), m_anyDay.end(), listed.begin(), listed.end(),
               std::back_inserter(indices));
    QList<PlanEvent> result;
    result.reserve(indices.size());
    for (int i : indices)
        result.append(m_events[i]);
    return result;
}
