/*
 * Holds the event edit dialog's working title, place, flags and times, seeded from the event's
 * times on the selected day, and turns them into the copy to save. Picks go through the start and
 * end helpers, and for a countdown they are first moved onto the selected day. Saving writes the
 * times either as that day's plan in the habit exceptions or as the event's own start and end.
 */
#include "event_edit_state.h"

#include <utility>

EventEditState::EventEditState(PlanEvent event, const QDateTime& selectedDay,
                               dayrules::HabitTimes form)
    : title(event.title())
    , location(event.location().value_or(QString()))
    , isImportant(event.isImportant())
    , isUrgent(event.isUrgent())
    , m_event(std::move(event))
    , m_selectedDay(selectedDay)
    , m_form(form)
{
    // The initial times are those the event shows on the selected day under the given form, so a
    // per-day habit opens with that day's plan.
    const dayrules::DayTimes initial = dayrules::timesOn(m_event, m_selectedDay, m_form);
    times = {initial.start, initial.end};
}

bool EventEditState::timesPerDay() const
{
    // A countdown is always per day; a habit only under the PerDayHabits form; any other event
    // never.
    return m_event.isCountdown() ||
           (m_event.isHabit() && m_form == dayrules::HabitTimes::PerDayHabits);
}

QString EventEditState::deadlineText() const
{
    // Empty for anything but a countdown with a deadline.
    if (!m_event.isCountdown() || !m_event.deadline())
        return {};
    return QStringLiteral("截止时间: ") + startend::shortText(*m_event.deadline());
}

QString EventEditState::startText() const
{
    const bool planned = m_event.isCountdown();
    if (!times.start)
        return planned ? QStringLiteral("今日计划开始时间") : QStringLiteral("开始时间");
    return (planned ? QStringLiteral("今日计划开始: ") : QStringLiteral("开始: ")) +
           startend::shortText(*times.start);
}

QString EventEditState::endText() const
{
    const bool planned = m_event.isCountdown();
    if (!times.end)
        return planned ? QStringLiteral("今日计划结束时间") : QStringLiteral("结束时间");
    return (planned ? QStringLiteral("今日计划结束: ") : QStringLiteral("结束: ")) +
           startend::shortText(*times.end);
}

QDateTime EventEditState::startPickInitial(const QDateTime& now) const
{
    return startend::startPickInitial(times, now);
}

QDateTime EventEditState::endPickInitial(const QDateTime& now) const
{
    // A countdown's end picker uses the time-only initial value.
    return timeOnly() ? startend::endTimeInitial(times, now) : startend::endPickInitial(times, now);
}

void EventEditState::pickStart(const QDateTime& picked)
{
    // A countdown's plan always lies on the selected day, whatever day the picker carried.
    const QDateTime start = timeOnly() ? dayrules::moveOnto(picked, m_selectedDay) : picked;
    times = startend::withStart(times, start);
}

void EventEditState::pickEnd(const QDateTime& picked)
{
    const QDateTime end = timeOnly() ? dayrules::moveOnto(picked, m_selectedDay) : picked;
    // KeepStart: picking an end leaves the start where it is.
    times = startend::withEnd(times, end, startend::EndPick::KeepStart);
}

std::optional<PlanEvent> EventEditState::saved() const
{
    if (title.isEmpty())
        return std::nullopt;
    if (timesPerDay()) {
        // Starts from the stored exceptions, or an empty set, and sets only the selected day's
        // entry, so other days' plans stay; the event's own start and end are not touched.
        HabitExceptions plans = m_event.habitExceptions().value_or(HabitExceptions());
        plans.set(dayrules::dayKey(m_selectedDay), DayPlan{times.start, times.end});
        return m_event.copyWith({.title = title,
                                 .location = location,
                                 .isImportant = isImportant,
                                 .isUrgent = isUrgent,
                                 .habitExceptions = plans});
    }
    // A start or end that is none keeps the stored value: a copy never clears a field.
    return m_event.copyWith({.title = title,
                             .startTime = times.start,
                             .endTime = times.end,
                             .location = location,
                             .isImportant = isImportant,
                             .isUrgent = isUrgent});
}
