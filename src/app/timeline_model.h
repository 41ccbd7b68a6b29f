#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The day timeline: which events of day S it shows, in what order, where each card lies on the
// 24 rows of 80 px, and what its detail line reads. S is the day shown, T today (midnights).
namespace timeline {

constexpr qreal kHourHeight = 80.0;
constexpr int kHours = 24;
// Below this a card shows its title only.
constexpr qreal kDetailMinHeight = 40.0;
// Below this a countdown's detail is the deadline alone.
constexpr qreal kFullCountdownMinHeight = 64.0;
// A card whose end lies at or before its start still gets room for its title.
constexpr qreal kMinCardHeight = 24.0;

struct Placement
{
    qreal top = 0.0;
    qreal height = 0.0;
    friend bool operator==(const Placement&, const Placement&) = default;
};

struct Card
{
    PlanEvent event;
    Placement place;
    // Absent when the card is too low to show one.
    std::optional<QString> detail;
    bool done = false;
};

// Not completed, with a start or a deadline, falling on S; sorted by start (or deadline).
QList<PlanEvent> shownEvents(const QList<PlanEvent>& events, const QDateTime& s,
                             const QDateTime& today);
Placement placement(const PlanEvent& event, const QDateTime& s);
std::optional<QString> detailText(const PlanEvent& event, const QDateTime& s, qreal height);
// Everything the screen draws, in drawing order.
QList<Card> cards(const QList<PlanEvent>& events, const QDateTime& s, const QDateTime& today);
// The event moved to start at `hour`:00 on S, keeping its duration (one hour when unknown).
PlanEvent movedToHour(const PlanEvent& event, const QDateTime& s, int hour);

} // namespace timeline
