#pragma once

#include "models/plan_event.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The proposals of one reply while the confirmation dialog is open: every row starts ticked.
class AiConfirmationModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AiPlanningModel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role
    {
        TitleRole = Qt::UserRole + 1,
        TimeRangeRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setEvents(const QList<PlanEvent>& events);
    // The ticked events in list order.
    QList<PlanEvent> selectedEvents() const;

    Q_INVOKABLE void toggle(int row);
    // Adds the ticked events to the plan in list order and returns how many.
    Q_INVOKABLE int confirm();
    Q_INVOKABLE void clear() { setEvents({}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<PlanEvent> m_events;
    QSet<QString> m_selectedIds;
};
