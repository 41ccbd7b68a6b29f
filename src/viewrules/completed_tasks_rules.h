#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The history of the records tab: completed tasks and habit check-ins, grouped by day.
namespace records {

// A completed task, or one check-in of a habit (checkinDate set). Built for drawing only.
struct CompletedEntry
{
    PlanEvent event;
    std::optional<QDateTime> checkinDate;
};

struct CompletedDay
{
    QDateTime day;
    QList<CompletedEntry> entries;
};

// Newest day first; within a day by quadrant, then by time. A task without a start belongs to
// today.
QList<CompletedDay> completedDays(const QList<PlanEvent>& events, const QDateTime& today);

// "yyyy年MM月dd日".
QString dayHeading(const QDateTime& day);
// "  (MM-dd HH:mm - HH:mm)" for a task with a start, "  (打卡)" for a check-in, else empty.
QString entrySuffix(const CompletedEntry& entry);
// The stripe colour of the entry's quadrant, ARGB.
quint32 stripeColor(const PlanEvent& event);

} // namespace records
