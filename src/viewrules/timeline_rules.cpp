#include "timeline_rules.h"

#include "models/day_rules.h"

#include <algorithm>

namespace timeline {
namespace {

bool isDeadlineCountdown(const PlanEvent& event)
{
    return event.isCountdown() && event.deadline().has_value();
}

QDateTime sortKey(const PlanEvent& event)
{
    return event.startTime() ? *event.startTime() : event.deadline().value_or(QDateTime());
}

// Seconds do not count: the timeline places whole minutes.
int minuteOfDay(const QDateTime& x)
{
    const QTime time = x.time();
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
        if (!event.startTime() && !isDeadlineCountdown(event))
            continue;
        if (dayrules::fallsOn(event, s, today))
            shown.append(event);
    }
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
    int bottom = top + kMinutesPerHour;
    if (times.end) {
        if (dayrules::sameDay(*times.end, s))
            bottom = minuteOfDay(*times.end);
        else if (dayrules::day(*times.end) > s)
            bottom = kHours * kMinutesPerHour;
    }
    return {top, bottom > top ? bottom - top : kMinCardMinutes};
}

std::optional<QString> detailText(const PlanEvent& event, const QDateTime& s,
                                  const Placement& place)
{
    if (!place.isAtLeast(kDetailMinHeight))
        return std::nullopt;
    const dayrules::DayTimes times = dayrules::timesOn(event, s);
    if (isDeadlineCountdown(event)) {
        const QString deadline =
            QStringLiteral("截止 ") + event.deadline()->toString(QStringLiteral("MM-dd HH:mm"));
        if (!place.isAtLeast(kFullCountdownMinHeight))
            return deadline;
        const QString plan = times.start && times.end
                                 ? hhmm(*times.start) + QStringLiteral(" - ") + hhmm(*times.end)
                                 : QStringLiteral("未安排");
        return deadline + QStringLiteral("\n今日计划: ") + plan;
    }
    const std::optional<QDateTime> q = startOnDay(event, times);
    QString text = q ? hhmm(*q) : QString();
    if (times.end)
        text += QStringLiteral(" - ") + hhmm(*times.end);
    return text;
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

DrawnCards drawnCards(const QList<Card>& cards)
{
    DrawnCards result;
    std::array<int, kHours> kept{};
    QList<bool> drawn(cards.size(), false);
    for (qsizetype i = cards.size() - 1; i >= 0; --i) {
        const int hour = std::clamp(cards[i].place.startHour(), 0, kHours - 1);
        if (kept[hour] < kMaxCardsPerHour) {
            ++kept[hour];
            drawn[i] = true;
        } else {
            ++result.hiddenPerHour[hour];
        }
    }
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (drawn[i])
            result.cards.append(cards[i]);
    }
    return result;
}

PlanEvent movedToHour(const PlanEvent& event, const QDateTime& s, int hour)
{
    const QDateTime start(dayrules::day(s).date(), QTime(hour, 0));
    const qint64 duration = event.startTime() && event.endTime()
                                ? event.startTime()->msecsTo(*event.endTime())
                                : qint64(60) * 60 * 1000;
    return event.copyWith({.startTime = start, .endTime = start.addMSecs(duration)});
}

} // namespace timeline
