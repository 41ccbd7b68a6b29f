#pragma once

#include "completed_tasks_rules.h"

#include <QDate>
#include <QList>

namespace records {

// The entries of completedDays, in the same order, kept as a compact index of (day, event,
// check-in) into one shared copy of the plan. Building it sorts the entries by day only; the
// order within a day (by quadrant, then time) is found day by day as rows are asked for, so a
// long history costs little before its first rows show.
class CompletedIndex
{
public:
    CompletedIndex() = default;
    CompletedIndex(QList<PlanEvent> events, const QDateTime& today);

    // Every entry, in order or not yet.
    qsizetype size() const { return m_entries.size(); }
    // How many entries from the first are in their final order.
    qsizetype ordered() const { return m_ordered; }
    // The first day boundary at or after `atLeast` (the size at the latest), so that rows are
    // handed out in whole days.
    qsizetype wholeDaysUpTo(qsizetype atLeast) const;
    // Puts the entries up to `end`, a day boundary, in their final order.
    void orderUpTo(qsizetype end);

    // Entry i, which must be among the ordered ones.
    CompletedEntry entry(qsizetype i) const;
    QDateTime day(qsizetype i) const;

private:
    struct Entry
    {
        qint64 day; // Julian day
        qint32 event;
        qint32 checkin; // into the event's streakDates; -1 for a completed task
    };

    QDateTime entryTime(const Entry& entry) const;

    QList<PlanEvent> m_events;
    QList<Entry> m_entries;
    qsizetype m_ordered = 0;
};

} // namespace records
