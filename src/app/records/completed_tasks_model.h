#pragma once

#include "app/controls/store_list_model.h"
#include "viewrules/completed_tasks_rules.h"

#include <QtQml/qqmlregistration.h>

// The completed tasks tab: one row per completed task or habit check-in, newest day first, each
// with its day's heading for the view's sections. "Now" is read at each rebuild.
class CompletedTasksModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by RecordsModel")

public:
    enum Role
    {
        EventIdRole = Qt::UserRole + 1,
        TitleRole,
        SuffixRole,
        IsCheckinRole,
        CheckinDateRole, // the checked-in day; invalid for a task
        StripeColorRole,
        HeadingRole,
    };

    explicit CompletedTasksModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        records::CompletedEntry entry;
        QString heading;
    };

    int rows() const override { return int(m_rows.size()); }
    void reload(ProviderScope& scope) override;

    QList<Row> m_rows;
};
