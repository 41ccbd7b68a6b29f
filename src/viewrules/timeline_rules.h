#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The day timeline: which events of day S it shows, in what order, where each card lies on the
// 24 rows of 80 px, and what its detail line reads. S is the day shown, T today (midnights).
namespace timeline {

constexpr int kHourHeight = 80;
constexpr int kMinutesPerHour = 60;
constexpr int kHours = 24;
// Below this a card shows its title only.
constexpr int kDetailMinHeight = 40;
// Below this a countdown's detail is the deadline alone.
constexpr int kFullCountdownMinHeight = 64;
// A card whose end lies at or before its start still gets room for its title (24 px).
constexpr int kMinCardMinutes = 18;
// On a crowded day only this many of the cards starting in one hour are drawn; the rest lie
// under them anyway and are counted on the hour instead of costing an item each.
constexpr int kMaxCardsPerHour = 8;

// Pixels on the timeline for a span of whole minutes.
constexpr qreal pixels(int minutes)
{
    return qreal(minutes * kHourHeight) / kMinutesPerHour;
}

// Where a card lies, in whole minutes from 00:00 of S. Kept in minutes so that a card of
// exactly a threshold's height reaches it, which fractional hours miss (0.8 h × 80 < 64).
struct Placement
{
    int topMinutes = 0;
    int heightMinutes = 0;

    qreal top() const { return pixels(topMinutes); }
    int startHour() const { return topMinutes / kMinutesPerHour; }
    // Whether any of the card lies in the hours from `first` to `last`, both included.
    bool reaches(int first, int last) const
    {
        return topMinutes < (last + 1) * kMinutesPerHour &&
               topMinutes + heightMinutes > first * kMinutesPerHour;
    }
    qreal height() const { return pixels(heightMinutes); }
    bool isAtLeast(int heightPixels) const
    {
        return heightMinutes * kHourHeight >= heightPixels * kMinutesPerHour;
    }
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
std::optional<QString> detailText(const PlanEvent& event, const QDateTime& s,
                                  const Placement& place);
// Everything the screen shows, in drawing order.
QList<Card> cards(const QList<PlanEvent>& events, const QDateTime& s, const QDateTime& today);

// The cards drawn as items, still in drawing order, and for each hour how many of the cards
// starting in it are not.
struct DrawnCards
{
    QList<Card> cards;
    std::array<int, kHours> hiddenPerHour{};
};
// Of the cards starting in one hour, the last kMaxCardsPerHour drawn: those on top.
DrawnCards drawnCards(const QList<Card>& cards);
// The event moved to start at `hour`:00 on S, keeping its duration (one hour when unknown).
PlanEvent movedToHour(const PlanEvent& event, const QDateTime& s, int hour);

} // namespace timeline
