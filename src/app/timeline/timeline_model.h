#pragma once

#include "app/controls/store_list_model.h"
#include "viewrules/timeline_rules.h"

#include <QtQml/qqmlregistration.h>

// The cards of the timeline for the selected day, in drawing order, and the drop on an hour
// row. Rebuilt whenever the store or the selected day publishes.
class TimelineModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal hourHeight MEMBER kHourHeight CONSTANT)
    // The appearance in force (AppTheme.dark), which the quadrant colours follow.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    static constexpr qreal kHourHeight = timeline::kHourHeight;

    enum Role
    {
        EventIdRole = Qt::UserRole + 1,
        TitleRole,
        TopRole,
        CardHeightRole,
        DetailRole,
        HasDetailRole,
        // One, or two for a countdown's deadline and plan; the card cuts after these.
        DetailLinesRole,
        DoneRole,
        IsCountdownRole,
        IsHabitRole,
        QuadrantColorRole, // the card's fill
    };

    explicit TimelineModel(QObject* parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Moves the event to start at hour:00 of the selected day. Unknown ids are ignored.
    Q_INVOKABLE void dropOnHour(const QString& eventId, int hour);

signals:
    void darkChanged();

private:
    int rows() const override { return int(m_cards.size()); }
    void reload(ProviderScope& scope) override;

    QList<timeline::Card> m_cards;
    bool m_dark = false;
};
