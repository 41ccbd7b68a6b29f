#include "ai_confirmation_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "services/ai/ai_reply.h"

void AiConfirmationModel::setEvents(const QList<PlanEvent>& events)
{
    beginResetModel();
    m_events = events;
    m_selectedIds.clear();
    for (const PlanEvent& event : events)
        m_selectedIds.insert(event.id());
    endResetModel();
    emit countChanged();
}

QList<PlanEvent> AiConfirmationModel::selectedEvents() const
{
    QList<PlanEvent> selected;
    for (const PlanEvent& event : m_events) {
        if (m_selectedIds.contains(event.id()))
            selected.append(event);
    }
    return selected;
}

void AiConfirmationModel::toggle(int row)
{
    if (row < 0 || row >= m_events.size())
        return;
    const QString& id = m_events.at(row).id();
    if (!m_selectedIds.remove(id))
        m_selectedIds.insert(id);
    emit dataChanged(index(row), index(row), {SelectedRole});
}

int AiConfirmationModel::confirm()
{
    const QList<PlanEvent> selected = selectedEvents();
    PlanEventsNotifier& store = ProviderScope::current()->planEvents();
    for (const PlanEvent& event : selected)
        store.addEvent(event);
    clear();
    return int(selected.size());
}

int AiConfirmationModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_events.size());
}

QVariant AiConfirmationModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const PlanEvent& event = m_events.at(index.row());
    switch (role) {
    case TitleRole:
        return event.title();
    case TimeRangeRole:
        return aireply::timeRange(event);
    case SelectedRole:
        return m_selectedIds.contains(event.id());
    default:
        return {};
    }
}

QHash<int, QByteArray> AiConfirmationModel::roleNames() const
{
    return {{TitleRole, "title"}, {TimeRangeRole, "timeRange"}, {SelectedRole, "selected"}};
}
