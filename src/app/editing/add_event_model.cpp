/*
 * Forwards the add dialog's edits to an AddEventState and emits changed after each change that
 * takes effect, so every bound property refreshes. The pickers' starting values come from the
 * scope's clock at call time. add reads the selected day only when the task is created and passes
 * the new event to the plan history.
 */
#include "add_event_model.h"

#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

void AddEventModel::reset()
{
    // A fresh state drops the previous dialog's title, flags and picks.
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
    // When newEvent gives nothing, no event is added and the empty id tells the caller.
    if (!event)
        return {};
    scope->planHistory().addEvent(*event);
    return event->id();
}

void AddEventModel::setTitle(const QString& title)
{
    // An equal value returns early so that no changed signal fires for it.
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
