/*
 * Backs the habit edit dialog with an optional records::HabitEditState, which exists only after
 * load() has found a stored habit. Every other call checks for it first. With nothing loaded,
 * picks and title changes are ignored, the texts are empty, and the pick initials fall back to the
 * current time. The current ProviderScope's clock is read anew at each step, and save() writes
 * through its plan history.
 */
#include "habit_edit_model.h"

#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"

namespace {

QDateTime now()
{
    return ProviderScope::current()->clock()();
}

PlanEventsNotifier& store()
{
    return ProviderScope::current()->planEvents();
}

} // namespace

bool HabitEditModel::load(const QString& habitId)
{
    const auto habit = store().find(habitId);
    // The state is cleared before the lookup result is used, so a failed load drops the previous
    // habit and still emits changed.
    m_state.reset();
    if (habit)
        m_state.emplace(*habit);
    emit changed();
    return m_state.has_value();
}

QDateTime HabitEditModel::startPickInitial() const
{
    return m_state ? m_state->startPickInitial(now()) : now();
}

QDateTime HabitEditModel::endPickInitial() const
{
    return m_state ? m_state->endPickInitial(now()) : now();
}

void HabitEditModel::pickStart(const QDateTime& picked)
{
    if (!m_state || !picked.isValid())
        return;
    // Each pick is judged with the time at the moment of picking, not the time of the load.
    m_state->pickStart(picked, now());
    emit changed();
}

void HabitEditModel::pickEnd(const QDateTime& picked)
{
    if (!m_state || !picked.isValid())
        return;
    m_state->pickEnd(picked, now());
    emit changed();
}

bool HabitEditModel::save()
{
    // With no habit loaded nothing is saved, just as for an empty name.
    const auto saved = m_state ? m_state->saved(now()) : std::nullopt;
    if (saved)
        ProviderScope::current()->planHistory().addEvent(*saved);
    return saved.has_value();
}

void HabitEditModel::setTitle(const QString& title)
{
    if (!m_state || m_state->title == title)
        return;
    m_state->title = title;
    emit changed();
}
