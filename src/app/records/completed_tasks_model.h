#pragma once

#include "app/controls/store_list_model.h"
#include "viewrules/completed_index.h"

#include <QtQml/qqmlregistration.h>

// The completed tasks tab: one row per completed task or habit check-in, newest day first, each
// with its day's heading for the view's sections. "Now" is read at each rebuild. Rows come a
// few days at a time as the view scrolls towards the end (fetchMore), each made when read.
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
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Rows handed out at once, rounded up to whole days: more than a window shows.
    static constexpr qsizetype kBatch = 50;

private:
    int rows() const override { return int(m_index.ordered()); }
    void reload(ProviderScope& scope) override;

    records::CompletedIndex m_index;
};
