/*
 * Exposes one list of plan events to QML as title, time range and urgency. setEvents replaces the
 * whole list in a single model reset.
 */
#include "ai_proposal_model.h"

#include "services/ai/ai_reply.h"

void AiProposalModel::setEvents(const QList<PlanEvent>& events)
{
    // The old size is kept so countChanged fires only when the size differs; replacing 3 events
    // with 3 others emits none.
    const int oldCount = count();
    beginResetModel();
    m_events = events;
    // Called between begin and end of the reset, so a subclass resets its side state before views
    // read the rows again.
    eventsReplaced();
    endResetModel();
    if (count() != oldCount)
        emit countChanged();
}

int AiProposalModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AiProposalModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlanEvent& event = m_events.at(index.row());
    switch (role) {
    case TitleRole:
        return event.title();
    case TimeRangeRole:
        return aireply::timeRange(event);
    case IsUrgentRole:
        return event.isUrgent();
    default:
        return {};
    }
}

QHash<int, QByteArray> AiProposalModel::roleNames() const
{
    return {{TitleRole, "title"}, {TimeRangeRole, "timeRange"}, {IsUrgentRole, "isUrgent"}};
}
