/*
 * Holds the edit dialog's working copy as an optional EventEditState. load fills it from the
 * store, or clears it when the id is unknown; while it is empty, each getter gives an empty text
 * or false. Setters and picks go through change, which applies a lambda and emits changed only
 * when a state exists. save writes the state's copy through the plan history, and deleteEvent
 * removes the loaded event by its id.
 */
#include "event_edit_model.h"

#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

bool EventEditModel::load(const QString& eventId)
{
    ProviderScope* scope = ProviderScope::current();
    const std::optional<PlanEvent> event = scope->planEvents().find(eventId);
    if (!event) {
        qWarning("Event edit: no plan event with id %s", qPrintable(eventId));
        // Clearing the state stops any earlier event from being saved or deleted after a failed
        // load.
        m_state.reset();
    } else {
        // calendarForm must be set before load: it is read only here, to choose between habits'
        // own times and per-day habits.
        m_state.emplace(*event, scope->selectedDate().value(),
                        m_calendarForm ? dayrules::HabitTimes::OwnHabitTimes
                                       : dayrules::HabitTimes::PerDayHabits);
    }
    // Emitted on failure too, so the dialog's fields clear.
    emit changed();
    return m_state.has_value();
}

template<typename Change> void EventEditModel::change(Change&& apply)
{
    // Without a loaded event, edits are dropped and no signal fires.
    if (!m_state)
        return;
    apply(*m_state);
    emit changed();
}

QDateTime EventEditModel::startPickInitial() const
{
    const QDateTime now = ProviderScope::current()->clock()();
    // Without a loaded event, the pickers open at the current time.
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
    // No state and a saved() that gives nothing both end with nothing written and false returned.
    const std::optional<PlanEvent> copy = m_state ? m_state->saved() : std::nullopt;
    if (!copy)
        return false;
    ProviderScope::current()->planHistory().addEvent(*copy);
    return true;
}

void EventEditModel::deleteEvent()
{
    // Deletes by the loaded event's id and does nothing when load failed.
    if (m_state)
        ProviderScope::current()->planHistory().deleteEvent(m_state->event().id());
}

QString EventEditModel::title() const
{
    return m_state ? m_state->title : QString();
}

void EventEditModel::setTitle(const QString& title)
{
    // The inequality test keeps a write of the same value from emitting changed.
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
