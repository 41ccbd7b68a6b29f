/*
 * Lists completed tasks and habit check-ins from the store's plan events through a
 * records::CompletedIndex, which is rebuilt on each reload with the clock's current time. The
 * index orders only a prefix of its entries. rows() reports that ordered count, so the view gains
 * rows only as fetchMore extends the prefix in whole-day steps. data() builds each entry from the
 * index by row and maps it to roles, including the day heading that the view's sections use.
 */
#include "completed_tasks_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"

#include <QColor>

CompletedTasksModel::CompletedTasksModel(QObject* parent)
    : StoreListModel(Follows::Store, parent)
{}

void CompletedTasksModel::reload(ProviderScope& scope)
{
    // A reload replaces the whole index, so after any rebuild the ordered prefix starts again at
    // the first batch instead of keeping how far the view had scrolled.
    m_index = records::CompletedIndex(scope.planEvents().state(), scope.clock()());
    // The first batch is kBatch rounded up to whole days, so no day is split between batches. For
    // example, if the 50th entry's day runs on to entry 57, then 57 entries are ordered.
    m_index.orderUpTo(m_index.wholeDaysUpTo(kBatch));
}

bool CompletedTasksModel::canFetchMore(const QModelIndex& parent) const
{
    // The list is flat: only the invisible root can grow. More remain while fewer than size()
    // entries are ordered.
    return !parent.isValid() && m_index.ordered() < m_index.size();
}

void CompletedTasksModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const qsizetype end = m_index.wholeDaysUpTo(m_index.ordered() + kBatch);
    // The new rows run from the current count to end - 1. Ordering happens between begin and end
    // so the view sees the old count before and the new count after.
    beginInsertRows({}, rows(), int(end) - 1);
    m_index.orderUpTo(end);
    endInsertRows();
    // The rows grew outside a reload, so the count property is notified here.
    emit countChanged();
}

QVariant CompletedTasksModel::data(const QModelIndex& index, int role) const
{
    if (!hasRow(index))
        return {};
    const records::CompletedEntry entry = m_index.entry(index.row());
    const PlanEvent& event = entry.event;
    switch (role) {
    case EventIdRole:
        return event.id();
    case TitleRole:
        return event.title();
    case SuffixRole:
        return records::entrySuffix(entry);
    case IsCheckinRole:
        return entry.checkinDate.has_value();
    case CheckinDateRole:
        return entry.checkinDate.value_or(QDateTime());
    case StripeColorRole:
        return QColor::fromRgba(records::stripeColor(event));
    case HeadingRole:
        // Every row of a day gets the same heading, which is what the view groups its sections by.
        return records::dayHeading(m_index.day(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> CompletedTasksModel::roleNames() const
{
    return {{EventIdRole, "eventId"},         {TitleRole, "title"},
            {SuffixRole, "suffix"},           {IsCheckinRole, "isCheckin"},
            {CheckinDateRole, "checkinDate"}, {StripeColorRole, "stripeColor"},
            {HeadingRole, "heading"}};
}
