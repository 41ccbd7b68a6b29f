/*
 * Turns the add dialog's fields into button texts, picker defaults and a new PlanEvent, leaving
 * the start and end rules to startend and the day boundary to dayrules.
 */
#include "add_event_state.h"

#include "models/day_rules.h"

QString AddEventState::startText() const
{
    return times.start ? QStringLiteral("开始: ") + startend::shortText(*times.start)
                       : QStringLiteral("开始时间 (可选)");
}

QString AddEventState::endText() const
{
    return times.end ? QStringLiteral("结束: ") + startend::shortText(*times.end)
                     : QStringLiteral("结束时间 (可选)");
}

QDateTime AddEventState::startPickInitial(const QDateTime& now) const
{
    return startend::startPickInitial(times, now);
}

QDateTime AddEventState::endPickInitial(const QDateTime& now) const
{
    return startend::endPickInitial(times, now);
}

void AddEventState::pickStart(const QDateTime& picked)
{
    // The whole pair is replaced, because picking either end sets both.
    times = startend::withStart(times, picked);
}

void AddEventState::pickEnd(const QDateTime& picked)
{
    // The end pick uses EndPick::StartFollows, and the start it returns replaces the old one.
    times = startend::withEnd(times, picked, startend::EndPick::StartFollows);
}

std::optional<PlanEvent> AddEventState::newEvent(const QDateTime& selectedDay) const
{
    if (title.isEmpty())
        return std::nullopt;
    StartEnd span = times;
    // Only the start is checked, since picking either end sets both, so no start means no end.
    if (!span.start) {
        const QDateTime midnight = dayrules::day(selectedDay);
        // For a selected day at 14:30, the span runs from dayrules::day's midnight of that day to
        // one hour later.
        span = {midnight, midnight.addSecs(60 * 60)};
    }
    return PlanEvent({.title = title,
                      .startTime = span.start,
                      .endTime = span.end,
                      .isImportant = isImportant,
                      .isUrgent = isUrgent});
}
