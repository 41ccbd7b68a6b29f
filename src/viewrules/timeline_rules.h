#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>
#include <QString>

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
// Cards that overlap share the width in at most this many lanes; a group that needs more keeps
// the last lane for "+N" badges of the cards left out, so a crowded day costs a few items.
constexpr int kMaxLanes = 4;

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
    int endMinutes() const { return topMinutes + heightMinutes; }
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
    // Which of the `lanes` equal columns of its overlap group the card takes (set by layOut).
    int lane = 0;
    int lanes = 1;
};

// Not completed, with a start or a deadline, falling on S; sorted by start (or deadline).
QList<PlanEvent> shownEvents(const QList<PlanEvent>& events, const QDateTime& s,
                             const QDateTime& today);
Placement placement(const PlanEvent& event, const QDateTime& s);
std::optional<QString> detailText(const PlanEvent& event, const QDateTime& s,
                                  const Placement& place);
// The detail text whatever the card's height; a countdown's in its compact form (the deadline
// alone) unless `fullCountdown`.
QString detailLine(const PlanEvent& event, const QDateTime& s, bool fullCountdown);
// Where the line of the current time lies on day S, in minutes from 00:00; none on other days.
std::optional<int> nowMinutes(const QDateTime& now, const QDateTime& s);
// Everything the screen shows, in drawing order.
QList<Card> cards(const QList<PlanEvent>& events, const QDateTime& s, const QDateTime& today);

// The cards of an overlap group that found no lane, shown as one "+N" badge in the group's
// last lane, from the first one's top to the latest end among them.
struct Overflow
{
    Placement place;
    int lane = kMaxLanes - 1;
    int lanes = kMaxLanes;
    QList<Card> cards; // in drawing order
};

struct Layout
{
    QList<Card> cards;         // those drawn, in drawing order, each with its lane
    QList<Overflow> overflows; // from the top down
};
// Splits each group of mutually overlapping cards (directly or through others) into lanes side
// by side: a card takes the leftmost lane free at its top, and every card of the group is as
// wide as one of the group's lanes.
Layout layOut(const QList<Card>& cards);
// The event moved to start at `hour`:00 on S, keeping its duration (one hour when unknown).
PlanEvent movedToHour(const PlanEvent& event, const QDateTime& s, int hour);

} // namespace timeline
