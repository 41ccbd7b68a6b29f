/*
 * Tracks which proposals of one reply the user has unticked, by event id, so every row starts
 * ticked. A new set of events starts all ticked again, because eventsReplaced empties the unticked
 * set. confirm() hands the ticked events to the plan history as one step and then empties the
 * model.
 */
#include "ai_confirmation_model.h"

#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"

QList<PlanEvent> AiConfirmationModel::selectedEvents() const
{
    QList<PlanEvent> selected;
    for (const PlanEvent& event : events()) {
        if (!m_untickedIds.contains(event.id()))
            selected.append(event);
    }
    return selected;
}

void AiConfirmationModel::toggle(int row)
{
    if (row < 0 || row >= count())
        return;
    const QString& id = events().at(row).id();
    // QSet::remove returns false when the id was absent, so this one step unticks a ticked row and
    // reticks an unticked one.
    if (!m_untickedIds.remove(id))
        m_untickedIds.insert(id);
    emit dataChanged(index(row), index(row), {SelectedRole});
}

int AiConfirmationModel::confirm()
{
    const QList<PlanEvent> selected = selectedEvents();
    // One step; the screen names it in its own snack bar.
    ProviderScope::current()->planHistory().change(
        QStringLiteral("已添加 %1 个日程").arg(selected.size()), selected, {},
        PlanHistory::Notice::shownByView);
    // The reset this causes also empties the unticked set through eventsReplaced, so the next
    // reply starts fully ticked.
    clear();
    return int(selected.size());
}

QVariant AiConfirmationModel::data(const QModelIndex& index, int role) const
{
    if (role != SelectedRole)
        return AiProposalModel::data(index, role);
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return !m_untickedIds.contains(events().at(index.row()).id());
}

QHash<int, QByteArray> AiConfirmationModel::roleNames() const
{
    QHash<int, QByteArray> names = AiProposalModel::roleNames();
    names.insert(SelectedRole, "selected");
    return names;
}
