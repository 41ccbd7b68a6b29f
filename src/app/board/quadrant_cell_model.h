#pragma once

#include "app/controls/store_list_model.h"
#include "viewrules/board_rules.h"

#include <QtQml/qqmlregistration.h>

// One quadrant cell of the board: its events on the selected day in cell order, and the store
// operations its cards start. Rebuilt whenever the store or the selected day publishes.
class QuadrantCellModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)

public:
    enum Role
    {
        EventIdRole = Qt::UserRole + 1,
        TitleRole,
        TimeTextRole,
        DoneRole,
        LocationRole,
    };

    explicit QuadrantCellModel(QObject* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Ticks or unticks the event for the selected day (a habit) or for good (anything else).
    Q_INVOKABLE void toggleDone(const QString& eventId);
    // The three drop targets; the dragged event may come from any cell. Unknown ids are ignored.
    Q_INVOKABLE void dropOnCard(const QString& draggedId, const QString& targetId);
    Q_INVOKABLE void dropOnEndZone(const QString& draggedId);
    Q_INVOKABLE void dropOnCell(const QString& draggedId);
    Q_INVOKABLE qreal edgeScrollStep(qreal y, qreal height) const
    {
        return board::edgeScrollStep(y, height);
    }

signals:
    void labelChanged();

private:
    int rows() const override { return int(m_events.size()); }
    void reload(ProviderScope& scope) override;
    QDateTime selectedDay() const;

    QString m_label;
    board::CellFlags m_flags;
    QList<PlanEvent> m_events;
    QStringList m_timeTexts;
    QList<bool> m_done;
};
