#include "add_event_model.h"

#include "models/day_rules.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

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
    times = startend::withStart(times, picked);
}

void AddEventState::pickEnd(const QDateTime& picked)
{
    times = startend::withEnd(times, picked, startend::EndPick::StartFollows);
}

std::optional<PlanEvent> AddEventState::newEvent(const QDateTime& selectedDay) const
{
    if (title.isEmpty())
        return std::nullopt;
    StartEnd span = times;
    if (!span.start) {
        const QDateTime midnight = dayrules::day(selectedDay);
        span = {midnight, midnight.addSecs(60 * 60)};
    }
    return PlanEvent({.title = title,
                      .startTime = span.start,
                      .endTime = span.end,
                      .isImportant = isImportant,
                      .isUrgent = isUrgent});
}

void AddEventModel::reset()
{
    m_state = AddEventState();
    emit changed();
}

QDateTime AddEventModel::startPickInitial() const
{
    return m_state.startPickInitial(ProviderScope::current()->clock()());
}

QDateTime AddEventModel::endPickInitial() const
{
    return m_state.endPickInitial(ProviderScope::current()->clock()());
}

void AddEventModel::pickStart(const QDateTime& picked)
{
    m_state.pickStart(picked);
    emit changed();
}

void AddEventModel::pickEnd(const QDateTime& picked)
{
    m_state.pickEnd(picked);
    emit changed();
}

QString AddEventModel::add()
{
    ProviderScope* scope = ProviderScope::current();
    const std::optional<PlanEvent> event = m_state.newEvent(scope->selectedDate().value());
    if (!event)
        return {};
    scope->planEvents().addEvent(*event);
    return event->id();
}

void AddEventModel::setTitle(const QString& title)
{
    if (m_state.title == title)
        return;
    m_state.title = title;
    emit changed();
}

void AddEventModel::setImportant(bool important)
{
    if (m_state.isImportant == important)
        return;
    m_state.isImportant = important;
    emit changed();
}

void AddEventModel::setUrgent(bool urgent)
{
    if (m_state.isUrgent == urgent)
        return;
    m_state.isUrgent = urgent;
    emit changed();
}
