/*
 * Base of the list models read from the plan store. The constructor captures the current provider
 * scope and connects the store's change signal, and optionally the selected day's, to rebuild.
 * rebuild waits until componentComplete has run. It then resets the model around the subclass's
 * reload, emits countChanged when the row count moved, and calls reloaded. Day lookups share one
 * DayIndex per store, kept as a child object of that store.
 */
#include "store_list_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"
#include "viewrules/day_index.h"

#include <QDebug>

namespace {

// The day index of one store, kept beside it so that the board's cells, the calendar and the
// timeline share it.
class SharedDayIndex : public QObject
{
    Q_OBJECT

public:
    static const DayIndex& of(PlanEventsNotifier& store)
    {
        // An empty name with a direct-children search finds the index that an earlier model of
        // this store left.
        auto* shared = store.findChild<SharedDayIndex*>(QString(), Qt::FindDirectChildrenOnly);
        if (!shared)
            shared = new SharedDayIndex(&store);
        // The index is rebuilt only for a state it was not built from, so every model refreshing
        // after one publish reuses the same build.
        if (!shared->m_index.isOf(store.state()))
            shared->m_index = DayIndex(store.state());
        return shared->m_index;
    }

private:
    using QObject::QObject;

    DayIndex m_index;
};

} // namespace

StoreListModel::StoreListModel(Follows follows, QObject* parent)
    : QAbstractListModel(parent)
    , m_scope(ProviderScope::current())
{
    // Without a scope no signals are connected; componentComplete warns about it.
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

QList<PlanEvent> StoreListModel::planEventsOn(const QDateTime& s) const
{
    return dayIndex().eventsOn(s);
}

const DayIndex& StoreListModel::dayIndex() const
{
    return SharedDayIndex::of(m_scope->planEvents());
}

bool StoreListModel::hasRow(const QModelIndex& index) const
{
    return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
}

void StoreListModel::rebuild()
{
    // Before completion, properties set in QML may still be missing; without a scope there is
    // nothing to read.
    if (!m_complete || !m_scope)
        return;
    const int oldCount = rows();
    beginResetModel();
    reload(*m_scope);
    endResetModel();
    if (rows() != oldCount)
        emit countChanged();
    // Runs after endResetModel, so reloaded sees the new rows.
    reloaded(*m_scope);
}

#include "store_list_model.moc"
