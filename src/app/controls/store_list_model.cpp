#include "store_list_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

#include <QDebug>

StoreListModel::StoreListModel(Follows follows, QObject* parent)
    : QAbstractListModel(parent)
    , m_scope(ProviderScope::current())
{
    if (!m_scope)
        return;
    connect(&m_scope->planEvents(), &PlanEventsNotifier::stateChanged, this,
            &StoreListModel::rebuild);
    if (follows == Follows::StoreAndSelectedDay)
        connect(&m_scope->selectedDate(), &SelectedDateProvider::valueChanged, this,
                &StoreListModel::rebuild);
}

int StoreListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
}

void StoreListModel::componentComplete()
{
    m_complete = true;
    if (!m_scope)
        qWarning("%s: no provider scope", metaObject()->className());
    rebuild();
}

bool StoreListModel::hasRow(const QModelIndex& index) const
{
    return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
}

void StoreListModel::rebuild()
{
    if (!m_complete || !m_scope)
        return;
    const int oldCount = rows();
    beginResetModel();
    reload(*m_scope);
    endResetModel();
    if (rows() != oldCount)
        emit countChanged();
    reloaded(*m_scope);
}
