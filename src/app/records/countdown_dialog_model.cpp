/*
 * Backs the add and edit countdown dialogs with one records::CountdownDialogState that every call
 * reads or replaces. Each change emits changed(), which refreshes all the bound properties. The
 * current ProviderScope supplies the store for load(), the clock for the pick range, and the plan
 * history that save() writes through, so a scope must be current before any of these run.
 */
#include "countdown_dialog_model.h"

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

void CountdownDialogModel::startNew()
{
    // A default state is the add dialog; editing() reads that from the state.
    m_state = records::CountdownDialogState();
    emit changed();
}

bool CountdownDialogModel::load(const QString& countdownId)
{
    const auto countdown = store().find(countdownId);
    // The state is replaced even for an unknown id (built from an empty optional), so a failed
    // load never leaves the previous countdown in place.
    m_state = records::CountdownDialogState(countdown);
    emit changed();
    return countdown.has_value();
}

QDateTime CountdownDialogModel::firstPickDay() const
{
    return m_state.firstPickDay(now());
}

QDateTime CountdownDialogModel::lastPickDay() const
{
    return records::CountdownDialogState::lastPickDay();
}

QDateTime CountdownDialogModel::pickInitial() const
{
    return m_state.pickInitial(now());
}

void CountdownDialogModel::pick(const QDateTime& picked)
{
    // An invalid date leaves the current pick as it is and emits nothing.
    if (!picked.isValid())
        return;
    m_state.pick(picked);
    emit changed();
}

bool CountdownDialogModel::save()
{
    const auto saved = m_state.saved();
    if (saved)
        ProviderScope::current()->planHistory().addEvent(*saved);
    return saved.has_value();
}

void CountdownDialogModel::setTitle(const QString& title)
{
    // An unchanged title emits nothing, so a binding writing back the same text does not notify
    // again.
    if (m_state.title == title)
        return;
    m_state.title = title;
    emit changed();
}
