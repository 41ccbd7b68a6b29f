#pragma once

#include "app/controls/store_list_model.h"
#include "models/plan_event.h"

#include <QDateTime>
#include <QtQml/qqmlregistration.h>

// The habits tab: every habit in store order, ended ones included, with its check-ins as of
// "now", which is read at each rebuild.
class HabitStreaksModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by RecordsModel")

public:
    enum Role
    {
        EventIdRole = Qt::UserRole + 1,
        TitleRole,
        EndedRole, // completed by older data, an import or the CLI
        CheckInCountRole,
        CheckedTodayRole,
        LatestLabelsRole,    // "MM-dd" of the five latest check-ins
        CheckInCalendarRole, // one flag per day of the last 12 weeks, oldest first
    };

    explicit HabitStreaksModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int rows() const override { return int(m_habits.size()); }
    void reload(ProviderScope& scope) override;

    QList<PlanEvent> m_habits;
    QDateTime m_now;
};
