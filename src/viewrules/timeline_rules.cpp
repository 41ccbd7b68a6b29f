/*
 * Decides what the day timeline shows for day S. shownEvents filters and orders the events,
 * placement turns each into whole minutes from S's midnight, and detailText picks the text that
 * fits the card's height. cards() combines these for each shown event. layOut then splits
 * overlapping cards into side-by-side lanes and gathers the cards that found no lane into overflow
 * badges. movedToHour gives an event rescheduled to a whole hour on S.
 */
#include "timeline_rules.h"

#include "models/day_rules.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace timeline {
namespace {

bool isDeadlineCountdown(const PlanEvent& event)
{
    return event.isCountdown() && event.deadline().has_value();
}

QDateTime sortKey(const PlanEvent& event)
{
    // The start when there is one, else the deadline. An event with neither gets a null QDateTime
    // as its key.
    return event.startTime() ? *event.startTime() : event.deadline().value_or(QDateTime());
}

// Seconds do not count: the timeline places whole minutes.
int minuteOfDay(const QDateTime& x)
{
    const QTime time = x.time();
    // For example, 13:45:30 gives 13 × 60 + 45 = 825.
    return time.hour() * kMinutesPerHour + time.minute();
}

QString hhmm(const QDateTime& x)
{
    return x.toString(QStringLiteral("HH:mm"));
}

// q: the start on S, or the event's own start when the day gives none.
std::optional<QDateTime> startOnDay(const PlanEvent& event, const dayrules::DayTimes& times)
{
    return times.start ? times.start : event.startTime();
}

} // namespace

QList<PlanEvent> shownEvents(const QList<PlanEvent>& events, const QDateTime& s,
                             const QDateTime& today)
{
    QList<PlanEvent> shown;
    for (const PlanEvent& event : events) {
        if (event.isCompleted())
            continue;
        // Events with neither a start nor a deadline countdown are dropped before fallsOn is
        // consulted.
        if (!event.startTime() && !isDeadlineCountdown(event))
            continue;
        if (dayrules::fallsOn(event, s, today))
            shown.append(event);
    }
    // Stable, so events with the same key keep the store order.
    std::stable_sort(shown.begin(), shown.end(), [](const PlanEvent& a, const PlanEvent& b) {
        return sortKey(a) < sortKey(b);
    });
    return shown;
}

Placement placement(const PlanEvent& event, const QDateTime& s)
{
    const dayrules::DayTimes times = dayrules::timesOn(event, s);
    const std::optional<QDateTime> q = startOnDay(event, times);
    // A countdown with no start anywhere is drawn from 00:00.
    const int top = q && dayrules::sameDay(*q, s) ? minuteOfDay(*q) : 0;
    // Without an end, the card is one hour high.
    int bottom = top + kMinutesPerHour;
    // An end on a later day runs the card to the bottom, minute 1440. An end on an earlier day
    // leaves the one-hour default.
    if (times.end) {
        if (dayrules::sameDay(*times.end, s))
            bottom = minuteOfDay(*times.end);
        else if (dayrules::day(*times.end) > s)
            bottom = kHours * kMinutesPerHour;
    }
    // A bottom at or above the top gets the minimum height. For example, a card starting and
    // ending at 600 is given 18 minutes.
    return {top, bottom > top ? bottom - top : kMinCardMinutes};
}

QString detailLine(const PlanEvent& event, const QDateTime& s, bool fullCountdown)
{
    const dayrules::DayTimes times = dayrules::timesOn(event, s);
    if (isDeadlineCountdown(event)) {
        const QString deadline =
            QStringLiteral("截止 ") + event.deadline()->toString(QStringLiteral("MM-dd HH:mm"));
        if (!fullCountdown)
            return deadline;
        // The planned range is shown only when the day has both a start and an end.
        const QString plan = times.start && times.end
                                 ? hhmm(*times.start) + QStringLiteral(" - ") + hhmm(*times.end)
                                 : QStringLiteral("未安排");
        return deadline + QStringLiteral("\n今日计划: ") + plan;
    }
    const std::optional<QDateTime> q = startOnDay(event, times);
    // Without a start, the text begins with " - " and the end time.
    QString text = q ? hhmm(*q) : QString();
    if (times.end)
        text += QStringLiteral(" - ") + hhmm(*times.end);
    return text;
}

std::optional<QString> detailText(const PlanEvent& event, const QDateTime& s,
                                  const Placement& place)
{
    // At 80 px an hour, 40 px is 30 minutes and 64 px is 48 minutes. A 30-minute card shows the
    // compact countdown line, and a 48-minute one shows the full line.
    if (!place.isAtLeast(kDetailMinHeight))
        return std::nullopt;
    return detailLine(event, s, place.isAtLeast(kFullCountdownMinHeight));
}

std::optional<int> nowMinutes(const QDateTime& now, const QDateTime& s)
{
    if (!dayrules::sameDay(now, s))
        return std::nullopt;
    return minuteOfDay(now);
}

QList<Card> cards(const QList<PlanEvent>& events, const QDateTime& s, const QDateTime& today)
{
    QList<Card> result;
    for (const PlanEvent& event : shownEvents(events, s, today)) {
        const Placement place = placement(event, s);
        result.append({event, place, detailText(event, s, place), dayrules::doneOn(event, s)});
    }
    return result;
}

namespace {

// Gives each card of a group, in order of their tops, the leftmost of at most `maxLanes` lanes
// free at its top; returns the lane of each card (-1 when none was free) and the lanes used.
std::pair<QList<int>, int> assignLanes(const QList<Card>& cards, const QList<qsizetype>& group,
                                       int maxLanes)
{
    QList<int> lanes;
    lanes.reserve(group.size());
    QList<int> laneEnds;
    for (const qsizetype i : group) {
        const Placement& place = cards[i].place;
        // A lane is free when the card that last took it ends at or before this card's top, so
        // cards that only touch share a lane.
        const auto free = std::find_if(laneEnds.begin(), laneEnds.end(),
                                       [&](int end) { return end <= place.topMinutes; });
        if (free != laneEnds.end()) {
            *free = place.endMinutes();
            lanes.append(int(free - laneEnds.begin()));
        } else if (laneEnds.size() < maxLanes) {
            laneEnds.append(place.endMinutes());
            lanes.append(int(laneEnds.size() - 1));
        } else {
            lanes.append(-1);
        }
    }
    return {lanes, int(laneEnds.size())};
}

// Groups the cards, in order of their tops, into runs that overlap one another.
QList<QList<qsizetype>> overlapGroups(const QList<Card>& cards, QList<qsizetype> order)
{
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return cards[a].place.topMinutes < cards[b].place.topMinutes;
    });
    QList<QList<qsizetype>> groups;
    int groupEnd = 0;
    for (const qsizetype i : order) {
        const Placement& place = cards[i].place;
        // A card that starts at or after the group's furthest end opens a new group, so touching
        // cards fall into separate groups.
        if (groups.isEmpty() || place.topMinutes >= groupEnd) {
            groups.append(QList<qsizetype>());
            groupEnd = place.endMinutes();
        }
        groups.last().append(i);
        groupEnd = std::max(groupEnd, place.endMinutes());
    }
    return groups;
}

} // namespace

Layout layOut(const QList<Card>& cards)
{
    QList<Card> laidOut = cards;
    QList<bool> drawn(cards.size(), true);
    QList<qsizetype> hidden;
    QList<qsizetype> all(cards.size());
    std::iota(all.begin(), all.end(), 0);
    for (const QList<qsizetype>& group : overlapGroups(cards, all)) {
        // The first pass allows as many lanes as there are cards, so every card gets a lane. When
        // that needs more than kMaxLanes, the second pass allows one lane fewer. For example, five
        // cards overlapping at once use five lanes at first, then three, leaving two hidden.
        auto [lanes, laneCount] = assignLanes(cards, group, int(group.size()));
        if (laneCount > kMaxLanes) {
            std::tie(lanes, laneCount) = assignLanes(cards, group, kMaxLanes - 1);
            // Set to kMaxLanes so the drawn cards leave the last column to the overflow badge.
            laneCount = kMaxLanes;
        }
        for (qsizetype k = 0; k < group.size(); ++k) {
            Card& card = laidOut[group[k]];
            card.lane = lanes[k];
            card.lanes = laneCount;
            if (lanes[k] < 0) {
                drawn[group[k]] = false;
                hidden.append(group[k]);
            }
        }
    }

    Layout result;
    for (qsizetype i = 0; i < laidOut.size(); ++i) {
        if (drawn[i])
            result.cards.append(laidOut[i]);
    }
    // The hidden cards are grouped again by their own overlaps, so one crowded group can give
    // several badges.
    for (QList<qsizetype> group : overlapGroups(cards, hidden)) {
        // A group comes in order of tops, so its first card starts it.
        const int top = cards[group.first()].place.topMinutes;
        int end = top;
        for (const qsizetype i : group)
            end = std::max(end, cards[i].place.endMinutes());
        // Sorted back to index order, which is the drawing order of the input cards.
        std::sort(group.begin(), group.end());
        Overflow overflow{.place = {top, end - top}};
        for (const qsizetype i : group)
            overflow.cards.append(cards[i]);
        result.overflows.append(overflow);
    }
    return result;
}

PlanEvent movedToHour(const PlanEvent& event, const QDateTime& s, int hour)
{
    // Built from S's date at hour:00 with the default local time spec.
    const QDateTime start(dayrules::day(s).date(), QTime(hour, 0));
    const qint64 duration = event.startTime() && event.endTime()
                                ? event.startTime()->msecsTo(*event.endTime())
                                : qint64(60) * 60 * 1000;
    // Only the start and end are replaced; the rest of the event is carried over by copyWith.
    return event.copyWith({.startTime = start, .endTime = start.addMSecs(duration)});
}

} // namespace timeline
