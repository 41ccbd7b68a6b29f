/*
 * Pure helpers for the quadrant board: they filter events to a day, bucket them by quadrant, sort
 * a cell, format card times and work out the writes a drag and drop needs. cellEvents chains
 * shownOn, the quadrant match and cellOrder. The drop functions only return edited copies made by
 * placedInCell; storing them is up to the caller.
 */
#include "board_rules.h"

#include "models/day_rules.h"

#include <algorithm>

namespace board {

namespace {

const QString kCardTime = QStringLiteral("MM-dd HH:mm");
const QString kPlanTime = QStringLiteral("HH:mm");

// This comparator is a strict weak ordering that returns false for equal keys, so stable_sort
// keeps the store's order for ties.
bool cellComesFirst(const PlanEvent& a, const PlanEvent& b)
{
    if (a.isCompleted() != b.isCompleted())
        return !a.isCompleted();
    if (a.sortOrder() != b.sortOrder())
        return a.sortOrder() < b.sortOrder();
    if (a.startTime().has_value() != b.startTime().has_value())
        return !a.startTime().has_value();
    // Here both events have a start or neither has one; with neither it returns false, so they
    // count as equal.
    return a.startTime() && *a.startTime() < *b.startTime();
}

} // namespace

QList<PlanEvent> shownOn(const QList<PlanEvent>& events, const QDateTime& s, const QDateTime& t)
{
    QList<PlanEvent> shown;
    for (const PlanEvent& event : events) {
        if (event.isCountdown() && !event.deadline())
            continue;
        if (dayrules::fallsOn(event, s, t))
            shown.append(event);
    }
    return shown;
}

std::array<QList<PlanEvent>, 4> splitIntoQuadrants(const QList<PlanEvent>& events)
{
    std::array<QList<PlanEvent>, 4> quadrants;
    for (const PlanEvent& event : events)
        quadrants[quadrant::index(quadrant::of(event))].append(event);
    return quadrants;
}

QList<PlanEvent> cellOrder(QList<PlanEvent> events)
{
    std::stable_sort(events.begin(), events.end(), cellComesFirst);
    return events;
}

QList<PlanEvent> cellEvents(const QList<PlanEvent>& events, QuadrantType cell, const QDateTime& s,
                            const QDateTime& t)
{
    QList<PlanEvent> mine;
    for (const PlanEvent& event : shownOn(events, s, t)) {
        if (quadrant::of(event) == cell)
            mine.append(event);
    }
    return cellOrder(std::move(mine));
}

QString timeText(const PlanEvent& event, const QDateTime& s)
{
    const dayrules::DayTimes times = dayrules::timesOn(event, s);
    // A deadline countdown always shows two lines, its deadline and today's plan; the plan is the
    // unscheduled text unless both times are set on S.
    if (event.isCountdown() && event.deadline()) {
        const QString plan = times.start && times.end
                                 ? times.start->toString(kPlanTime) + QStringLiteral(" - ") +
                                       times.end->toString(kPlanTime)
                                 : QStringLiteral("未安排");
        return QStringLiteral("截止: %1\n今日计划: %2")
            .arg(event.deadline()->toString(kCardTime), plan);
    }
    // For other events, no start gives an empty line, a start alone gives one time, and both give
    // a range, each as MM-dd HH:mm.
    if (!times.start)
        return {};
    if (!times.end)
        return times.start->toString(kCardTime);
    return times.start->toString(kCardTime) + QStringLiteral(" - ") +
           times.end->toString(kCardTime);
}

PlanEvent placedInCell(const PlanEvent& event, QuadrantType cell, qint64 sortOrder)
{
    return event.copyWith({.isImportant = quadrant::isImportant(cell),
                           .isUrgent = quadrant::isUrgent(cell),
                           .sortOrder = sortOrder});
}

QList<PlanEvent> dropOnCard(const QList<PlanEvent>& ordered, const PlanEvent& dragged, int p,
                            QuadrantType cell)
{
    // When the dragged event is already in this list it is taken out first, so a move within the
    // cell does not count it twice.
    QList<PlanEvent> placed = ordered;
    const auto it = std::find_if(placed.begin(), placed.end(),
                                 [&](const PlanEvent& e) { return e.id() == dragged.id(); });
    int target = p;
    if (it != placed.end()) {
        const int a = int(it - placed.begin());
        placed.erase(it);
        // Taking it out from before p shifts later cards left. With [A,B,C,D], dragging B to p=3
        // gives [A,C,D]; B is inserted at 2, giving [A,C,B,D], just before D as aimed.
        if (a < p)
            target = p - 1;
    }
    // A card from another cell, or a p past the end, is clamped into range.
    target = std::clamp(target, 0, int(placed.size()));
    placed.insert(target, dragged);

    QList<PlanEvent> writes;
    // Sort orders become the positions 0 to n-1. Besides the dragged event, only events whose
    // stored sortOrder differs are returned; they also get the cell's flags, which match already
    // for members of this cell.
    for (int i = 0; i < placed.size(); ++i) {
        const PlanEvent& event = placed[i];
        if (event.id() != dragged.id() && event.sortOrder() == i)
            continue;
        writes.append(placedInCell(event, cell, i));
    }
    return writes;
}

PlanEvent dropOnEndZone(const QList<PlanEvent>& ordered, const PlanEvent& dragged,
                        QuadrantType cell)
{
    // The end zone takes sortOrder n, one past the last position dropOnCard gives a list of n
    // cards.
    return placedInCell(dragged, cell, ordered.size());
}

qreal edgeScrollStep(qreal y, qreal height)
{
    constexpr qreal kEdgeZone = 40;
    constexpr qreal kFastestStep = 18;
    if (height <= 0 || y < 0 || y > height)
        return 0;
    // A short list keeps a middle where nothing scrolls.
    const qreal zone = std::min(kEdgeZone, height / 4);
    // Speed grows linearly towards the edge. With height 400 the zone is 40, so y 10 gives
    // -18*30/40 = -13.5 and y 390 gives +13.5; with height 100 the zone shrinks to 25.
    if (y < zone)
        return -kFastestStep * (zone - y) / zone;
    if (y > height - zone)
        return kFastestStep * (y - (height - zone)) / zone;
    return 0;
}

PlanEvent dropOnCell(const PlanEvent& dragged, QuadrantType cell)
{
    // sortOrder 0 puts it among the first cards; a tie with another 0 is settled by cellOrder's
    // later rules.
    return placedInCell(dragged, cell, 0);
}

} // namespace board
