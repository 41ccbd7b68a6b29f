#pragma once

#include "app/controls/store_list_model.h"
#include "models/plan_event.h"

#include <QDateTime>
#include <QtQml/qqmlregistration.h>

// The countdowns tab: every countdown by deadline with the time left as of "now", which is read
// at each rebuild. One without a deadline has a row with empty texts and no colour.
class CountdownListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by RecordsModel")

public:
    enum Role
    {
        EventIdRole = Qt::UserRole + 1,
        TitleRole,
        HasDeadlineRole,
        DeadlineTextRole,
        TimeLeftRole,
        CardColorRole,
        TextColorRole,
    };

    explicit CountdownListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int rows() const override { return int(m_countdowns.size()); }
    void reload(ProviderScope& scope) override;

    QList<PlanEvent> m_countdowns;
    QDateTime m_now;
};
