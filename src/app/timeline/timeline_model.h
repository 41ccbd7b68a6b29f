#pragma once

#include "app/controls/store_list_model.h"
#include "viewrules/timeline_rules.h"

#include <QtQml/qqmlregistration.h>

// The cards of the timeline for the selected day, in drawing order, and the drop on an hour
// row. Rebuilt whenever the store or the selected day publishes. Its rows are only the drawn
// cards that reach the window of hours the view shows, so a scroll adds and removes a few
// items instead of the day keeping one per event.
class TimelineModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal hourHeight MEMBER kHourHeight CONSTANT)
    // The appearance in force (AppTheme.dark), which the quadrant colours follow.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    // The hours the view shows, both included; all 24 until the view says otherwise.
    Q_PROPERTY(int firstHour READ firstHour WRITE setFirstHour NOTIFY windowChanged)
    Q_PROPERTY(int lastHour READ lastHour WRITE setLastHour NOTIFY windowChanged)
    // For each hour, how many cards starting in it lie under the drawn ones and are left out.
    Q_PROPERTY(QList<int> hiddenCounts READ hiddenCounts NOTIFY hiddenCountsChanged)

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
    int firstHour() const { return m_firstHour; }
    void setFirstHour(int hour);
    int lastHour() const { return m_lastHour; }
    void setLastHour(int hour);
    QList<int> hiddenCounts() const;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Moves the event to start at hour:00 of the selected day. Unknown ids are ignored.
    Q_INVOKABLE void dropOnHour(const QString& eventId, int hour);

signals:
    void darkChanged();
    void windowChanged();
    void hiddenCountsChanged();

private:
    int rows() const override { return int(m_rows.size()); }
    void reload(ProviderScope& scope) override;
    void reloaded(ProviderScope&) override { emit hiddenCountsChanged(); }
    // The indices into m_drawn.cards of the cards that reach the window, in drawing order.
    QList<int> rowsInWindow() const;
    // Moves the rows to the window's by removing and inserting only those that differ.
    void followWindow();

    timeline::DrawnCards m_drawn;
    QList<int> m_rows;
    int m_firstHour = 0;
    int m_lastHour = timeline::kHours - 1;
    bool m_dark = false;
};
