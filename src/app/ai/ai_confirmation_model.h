#pragma once

#include "ai_proposal_model.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The proposals of one reply while the confirmation dialog is open: every row starts ticked.
class AiConfirmationModel : public AiProposalModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AiPlanningModel")
public:
    enum Role
    {
        SelectedRole = FirstFreeRole,
    };

    using AiProposalModel::AiProposalModel;

    // The ticked events in list order.
    QList<PlanEvent> selectedEvents() const;

    Q_INVOKABLE void toggle(int row);
    // Adds the ticked events to the plan in list order and returns how many.
    Q_INVOKABLE int confirm();
    Q_INVOKABLE void clear() { setEvents({}); }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void eventsReplaced() override { m_untickedIds.clear(); }

    QSet<QString> m_untickedIds;
};
