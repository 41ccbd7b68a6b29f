#include "event_edit_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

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
    const dayrules::DayTimes initial = dayrules::timesOn(m_event, m_selectedDay, m_form);
    times = {initial.start, initial.end};
}

bool EventEditState::timesPerDay() const
{
    return m_event.isCountdown() ||
           (m_event.isHabit() && m_form == dayrules::HabitTimes::PerDayHabits);
}

QString EventEditState::deadlineText() const
{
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
    times = startend::withEnd(times, end, startend::EndPick::KeepStart);
}

std::optional<PlanEvent> EventEditState::saved() const
{
    if (title.isEmpty())
        return std::nullopt;
    if (timesPerDay()) {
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

bool EventEditModel::load(const QString& eventId)
{
    ProviderScope* scope = ProviderScope::current();
    const std::optional<PlanEvent> event = scope->planEvents().find(eventId);
    if (!event) {
        qWarning("Event edit: no plan event with id %s", qPrintable(eventId));
        m_state.reset();
    } else {
        m_state.emplace(*event, scope->selectedDate().value(),
                        m_calendarForm ? dayrules::HabitTimes::OwnHabitTimes
                                       : dayrules::HabitTimes::PerDayHabits);
    }
    emit changed();
    return m_state.has_value();
}

template<typename Change> void EventEditModel::change(Change&& apply)
{
    if (!m_state)
        return;
    apply(*m_state);
    emit changed();
}

QDateTime EventEditModel::startPickInitial() const
{
    const QDateTime now = ProviderScope::current()->clock()();
    return m_state ? m_state->startPickInitial(now) : now;
}

QDateTime EventEditModel::endPickInitial() const
{
    const QDateTime now = ProviderScope::current()->clock()();
    return m_state ? m_state->endPickInitial(now) : now;
}

void EventEditModel::pickStart(const QDateTime& picked)
{
    change([&](EventEditState& s) { s.pickStart(picked); });
}

void EventEditModel::pickEnd(const QDateTime& picked)
{
    change([&](EventEditState& s) { s.pickEnd(picked); });
}

bool EventEditModel::save()
{
    const std::optional<PlanEvent> copy = m_state ? m_state->saved() : std::nullopt;
    if (!copy)
        return false;
    ProviderScope::current()->planEvents().addEvent(*copy);
    return true;
}

void EventEditModel::deleteEvent()
{
    if (m_state)
        ProviderScope::current()->planEvents().deleteEvent(m_state->event());
}

QString EventEditModel::title() const
{
    return m_state ? m_state->title : QString();
}

void EventEditModel::setTitle(const QString& title)
{
    if (m_state && m_state->title != title)
        change([&](EventEditState& s) { s.title = title; });
}

QString EventEditModel::location() const
{
    return m_state ? m_state->location : QString();
}

void EventEditModel::setLocation(const QString& location)
{
    if (m_state && m_state->location != location)
        change([&](EventEditState& s) { s.location = location; });
}

bool EventEditModel::important() const
{
    return m_state && m_state->isImportant;
}

void EventEditModel::setImportant(bool important)
{
    if (m_state && m_state->isImportant != important)
        change([&](EventEditState& s) { s.isImportant = important; });
}

bool EventEditModel::urgent() const
{
    return m_state && m_state->isUrgent;
}

void EventEditModel::setUrgent(bool urgent)
{
    if (m_state && m_state->isUrgent != urgent)
        change([&](EventEditState& s) { s.isUrgent = urgent; });
}

bool EventEditModel::timeOnly() const
{
    return m_state && m_state->timeOnly();
}

QString EventEditModel::deadlineText() const
{
    return m_state ? m_state->deadlineText() : QString();
}

QString EventEditModel::startText() const
{
    return m_state ? m_state->startText() : QString();
}

QString EventEditModel::endText() const
{
    return m_state ? m_state->endText() : QString();
}
