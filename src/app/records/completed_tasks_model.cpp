#include "completed_tasks_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"

#include <QColor>

CompletedTasksModel::CompletedTasksModel(QObject* parent)
    : StoreListModel(Follows::Store, parent)
{}

void CompletedTasksModel::reload(ProviderScope& scope)
{
    m_rows.clear();
    for (const records::CompletedDay& day :
         records::completedDays(scope.planEvents().state(), scope.clock()())) {
        const QString heading = records::dayHeading(day.day);
        for (const records::CompletedEntry& entry : day.entries)
            m_rows.append({entry, heading});
    }
}

QVariant CompletedTasksModel::data(const QModelIndex& index, int role) const
{
    if (!hasRow(index))
        return {};
    const Row& row = m_rows.at(index.row());
    const PlanEvent& event = row.entry.event;
    switch (role) {
    case EventIdRole:
        return event.id();
    case TitleRole:
        return event.title();
    case SuffixRole:
        return records::entrySuffix(row.entry);
    case IsCheckinRole:
        return row.entry.checkinDate.has_value();
    case CheckinDateRole:
        return row.entry.checkinDate.value_or(QDateTime());
    case StripeColorRole:
        return QColor::fromRgba(records::stripeColor(event));
    case HeadingRole:
        return row.heading;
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
