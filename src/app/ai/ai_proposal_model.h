#pragma once

#include "models/plan_event.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The events one reply proposes, as its preview shows them.
class AiProposalModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AiPlanningModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role
    {
        TitleRole = Qt::UserRole + 1,
        TimeRangeRole,
        IsUrgentRole,
        FirstFreeRole, // the first role a subclass may add
    };

    using QAbstractListModel::QAbstractListModel;

    void setEvents(const QList<PlanEvent>& events);
    const QList<PlanEvent>& events() const { return m_events; }
    int count() const { return int(m_events.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

protected:
    // Runs inside the reset of setEvents(), for state kept beside the events.
    virtual void eventsReplaced() {}

private:
    QList<PlanEvent> m_events;
};
