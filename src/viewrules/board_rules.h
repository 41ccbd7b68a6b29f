#pragma once

#include "models/plan_event.h"
#include "models/quadrant_type.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

// What the quadrant board shows for a day: which events, split into which quadrant, in which
// order, with which time text, and which events a drop writes. Pure functions over the store's
// list so the board, its tests and orvelle-cli agree. S is the selected day, T today.
namespace board {

// Events that fall on S (countdowns without a deadline never do), in the store's order.
QList<PlanEvent> shownOn(const QList<PlanEvent>& events, const QDateTime& s, const QDateTime& t);
// Board order: important-urgent, important, urgent, neither; each keeps the input's order.
std::array<QList<PlanEvent>, 4> splitIntoQuadrants(const QList<PlanEvent>& events);
// One cell's list: undone before done (stored flag only), sortOrder, no start before a start,
// earlier start.
QList<PlanEvent> cellOrder(QList<PlanEvent> events);
// The events of the cell of quadrant `cell` on S, in cell order.
QList<PlanEvent> cellEvents(const QList<PlanEvent>& events, QuadrantType cell, const QDateTime& s,
                            const QDateTime& t);

// The card's time line on S; empty when there is none.
QString timeText(const PlanEvent& event, const QDateTime& s);

// The event moved into the cell's quadrant (its flags set to the quadrant's) at a place in its
// list.
PlanEvent placedInCell(const PlanEvent& event, QuadrantType cell, qint64 sortOrder);

// A drop of `dragged` onto the card at index `p` of the cell's ordered list: the events to
// write, the dragged one always, the others only where their sortOrder changes.
QList<PlanEvent> dropOnCard(const QList<PlanEvent>& ordered, const PlanEvent& dragged, int p,
                            QuadrantType cell);
// A drop on the end zone after the cell's n cards, and on the cell as a whole.
PlanEvent dropOnEndZone(const QList<PlanEvent>& ordered, const PlanEvent& dragged,
                        QuadrantType cell);
PlanEvent dropOnCell(const PlanEvent& dragged, QuadrantType cell);

// How far a cell's list scrolls per tick while a carried card is held at `y` inside the list,
// which is `height` tall: towards the nearer edge when within its edge zone, the faster the
// closer; 0 elsewhere and outside the list.
qreal edgeScrollStep(qreal y, qreal height);

} // namespace board
