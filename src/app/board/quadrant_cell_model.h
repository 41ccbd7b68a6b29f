#pragma once

#include "app/controls/store_list_model.h"
#include "quadrant_enum.h"
#include "viewrules/board_rules.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// One quadrant cell of the board: its label and colour, its events on the selected day in cell
// order, and the store operations its cards start. Rebuilt whenever the store or the selected day
// publishes.
class QuadrantCellModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QuadrantEnum::Type quadrant READ quadrant WRITE setQuadrant NOTIFY quadrantChanged)
    Q_PROPERTY(QString label READ label NOTIFY quadrantChanged)
    // The appearance in force (AppTheme.dark), which the colour follows.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(QColor color READ color NOTIFY colorChanged)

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

    QuadrantEnum::Type quadrant() const { return QuadrantEnum::Type(m_quadrant); }
    void setQuadrant(QuadrantEnum::Type quadrant);
    QString label() const;
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QColor color() const;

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
    void quadrantChanged();
    void darkChanged();
    void colorChanged();

private:
    int rows() const override { return int(m_events.size()); }
    void reload(ProviderScope& scope) override;
    QDateTime selectedDay() const;

    QuadrantType m_quadrant = QuadrantType::importantUrgent;
    bool m_dark = false;
    QList<PlanEvent> m_events;
    QStringList m_timeTexts;
    QList<bool> m_done;
};
