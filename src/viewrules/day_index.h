#pragma once

#include "models/plan_event.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>

// The plan's events by the local days they can fall on, so that a view of one day looks at
// that day's events instead of the whole plan. It answers a superset in store order: the views
// still apply their own rules to it, so their results are those of a pass over the whole plan.
class DayIndex
{
public:
    // Spans longer than this are not listed day by day but looked at on every day.
    static constexpr qint64 kMaxListedDays = 62;

    DayIndex() = default;
    explicit DayIndex(const QList<PlanEvent>& events);

    // Every event that can fall on the local day of s, in store order.
    QList<PlanEvent> eventsOn(const QDateTime& s) const;
    // Every event that can start on one of the days first to last, in store order: the events
    // listed by day whose first listed day is among them, and those looked at on every day.
    QList<PlanEvent> eventsStartingIn(const QDate& first, const QDate& last) const;
    // Whether this index was built from this very list: the index shares the list's data, so
    // any change to the list since has detached it.
    bool isOf(const QList<PlanEvent>& events) const
    {
        return m_events.constData() == events.constData() && m_events.size() == events.size();
    }

private:
    // The listed store indices merged with those looked at on every day, as events.
    QList<PlanEvent> withAnyDay(const QList<int>& listed) const;

    QList<PlanEvent> m_events;
    // Store indices, ascending: events that can fall on any day (no start, habits, countdowns,
    // long spans), and events of a short span by each day of it.
    QList<int> m_anyDay;
    QHash<QDate, QList<int>> m_byDay;
};
