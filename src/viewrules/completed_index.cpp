/*
 * Builds a flat index of completed tasks and habit check-ins over its own copy of the events,
 * sorted newest day first when built, and orders a day's slice by quadrant then time only when
 * orderUpTo reaches it. Callers take a boundary from wholeDaysUpTo, pass it to orderUpTo, and only
 * then read entry and day below ordered(). Entries past m_ordered still keep their append order
 * within a day.
 */
#include "completed_index.h"

#include "models/quadrant_colors.h"

#include <algorithm>

namespace records {

CompletedIndex::CompletedIndex(QList<PlanEvent> events, const QDateTime& today)
    : m_events(std::move(events))
{
    // A date-time's day is its own date, as dayrules::day() reads it; taken without making a
    // local midnight, which costs a time-zone lookup per entry.
    const qint64 todayJd = today.date().toJulianDay();
    // Counts the entries first so the reserve below allocates once: one entry per check-in of a
    // habit and one per completed non-habit event; a completed habit adds nothing of its own.
    qsizetype count = 0;
    for (const PlanEvent& event : std::as_const(m_events)) {
        if (event.isHabit())
            count += event.streakDates() ? event.streakDates()->size() : 0;
        else if (event.isCompleted())
            ++count;
    }
    m_entries.reserve(count);
    // Tasks first, then check-ins, as the whole-list rule appends them: a stable sort by day
    // keeps that order within a day for the later sort by quadrant and time.
    for (qint32 i = 0; i < m_events.size(); ++i) {
        const PlanEvent& event = m_events[i];
        // Habits are skipped here even when completed, since their entries come only from their
        // check-ins.
        if (!event.isCompleted() || event.isHabit())
            continue;
        const auto& start = event.startTime();
        // A completed task without a start is filed under today's Julian day, as the whole-list
        // rule files it under today.
        m_entries.append({start ? start->date().toJulianDay() : todayJd, i, qint32(-1)});
    }
    for (qint32 i = 0; i < m_events.size(); ++i) {
        const PlanEvent& event = m_events[i];
        if (!event.isHabit() || !event.streakDates())
            continue;
        const QList<QDateTime>& dates = *event.streakDates();
        for (qint32 k = 0; k < dates.size(); ++k)
            m_entries.append({dates[k].date().toJulianDay(), i, k});
    }
    // Descending day puts the newest day first.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.day > b.day; });
}

qsizetype CompletedIndex::wholeDaysUpTo(qsizetype atLeast) const
{
    qsizetype end = std::clamp<qsizetype>(atLeast, 0, m_entries.size());
    // Moves forward while the entry at end shares the day of the one before it, so the cut never
    // splits a day. Example: days [5,5,4,4,4] with atLeast 3 give 5. An end of 0 stays 0.
    while (end > 0 && end < m_entries.size() && m_entries[end].day == m_entries[end - 1].day)
        ++end;
    return end;
}

void CompletedIndex::orderUpTo(qsizetype end)
{
    end = std::min(end, m_entries.size());
    // Each pass sorts one whole day starting at m_ordered, so m_ordered always lands on a day
    // boundary; an end inside a day still orders that whole day.
    while (m_ordered < end) {
        const auto first = m_entries.begin() + m_ordered;
        const auto last = std::find_if(first, m_entries.end(),
                                       [&](const Entry& e) { return e.day != first->day; });
        // The same key as completedDays, and stable, so ties keep tasks ahead of check-ins and
        // store order.
        std::stable_sort(first, last, [this](const Entry& a, const Entry& b) {
            const int qa = quadrant::index(quadrant::of(m_events[a.event]));
            const int qb = quadrant::index(quadrant::of(m_events[b.event]));
            if (qa != qb)
                return qa < qb;
            return entryTime(a) < entryTime(b);
        });
        m_ordered = last - m_entries.begin();
    }
}

CompletedEntry CompletedIndex::entry(qsizetype i) const
{
    const Entry& e = m_entries[i];
    const PlanEvent& event = m_events[e.event];
    // A check-in index of -1 marks a task, which has no check-in date.
    if (e.checkin < 0)
        return {event, std::nullopt};
    return {event, event.streakDates()->at(e.checkin)};
}

QDateTime CompletedIndex::day(qsizetype i) const
{
    // Rebuilds the local midnight from the stored Julian day, the step the constructor skipped.
    return QDateTime(QDate::fromJulianDay(m_entries[i].day), QTime(0, 0), Qt::LocalTime);
}

QDateTime CompletedIndex::entryTime(const Entry& entry) const
{
    const PlanEvent& event = m_events[entry.event];
    if (entry.checkin >= 0)
        return event.streakDates()->at(entry.checkin);
    // A task without a start sorts at its day's local midnight, matching the whole-list rule.
    return event.startTime().value_or(
        QDateTime(QDate::fromJulianDay(entry.day), QTime(0, 0), Qt::LocalTime));
}

} // namespace records
