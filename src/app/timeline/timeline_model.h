#pragma once

#include "app/controls/store_list_model.h"
#include "viewrules/timeline_rules.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The cards of the timeline for the selected day, in drawing order, each in its lane, the "+N"
// badges of cards left out of a crowded group, the current time, and the drop on an hour row.
// Rebuilt whenever the store or the selected day publishes. Its rows are only the drawn cards
// that reach the window of hours the view shows, so a scroll adds and removes a few items
// instead of the day keeping one per event.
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
    // The badges of left-out cards, from the top down: {top, height, lane, lanes, count}.
    Q_PROPERTY(QVariantList overflows READ overflows NOTIFY overflowsChanged)
    // Where the current time's line lies, in pixels from 00:00, and whether the selected day is
    // today so that there is one; follows the clock minute by minute.
    Q_PROPERTY(qreal nowTop READ nowTop NOTIFY nowChanged)
    Q_PROPERTY(bool showsNow READ showsNow NOTIFY nowChanged)
    // The selected day has no event at all, even outside the window of hours: the view shows
    // its empty hint.
    Q_PROPERTY(bool dayEmpty READ dayEmpty NOTIFY dayEmptyChanged)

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
        LaneRole,
        LanesRole, // how many lanes its overlap group shares the width in
    };

    explicit TimelineModel(QObject* parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    int firstHour() const { return m_firstHour; }
    void setFirstHour(int hour);
    int lastHour() const { return m_lastHour; }
    void setLastHour(int hour);
    QVariantList overflows() const;
    qreal nowTop() const { return timeline::pixels(m_nowMinutes.value_or(0)); }
    bool showsNow() const { return m_nowMinutes.has_value(); }
    bool dayEmpty() const { return m_layout.cards.isEmpty(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Moves the event to start at hour:00 of the selected day. Unknown ids are ignored.
    Q_INVOKABLE void dropOnHour(const QString& eventId, int hour);
    // The cards a badge stands for, in drawing order: {eventId, title, detail, quadrantColor,
    // done}.
    Q_INVOKABLE QVariantList hiddenEvents(int overflow) const;

signals:
    void darkChanged();
    void windowChanged();
    void overflowsChanged();
    void nowChanged();
    void dayEmptyChanged();

private:
    int rows() const override { return int(m_rows.size()); }
    void reload(ProviderScope& scope) override;
    void reloaded(ProviderScope&) override;
    // The indices into m_layout.cards of the cards that reach the window, in drawing order.
    QList<int> rowsInWindow() const;
    // Moves the rows to the window's by removing and inserting only those that differ.
    void followWindow();
    QColor fillOf(const PlanEvent& event) const;
    // Reads the clock, moves the line when its minute changed and waits for the next minute.
    void followClock();

    timeline::Layout m_layout;
    QDateTime m_day;
    std::optional<int> m_nowMinutes;
    QTimer m_clockTimer;
    QList<int> m_rows;
    bool m_wasDayEmpty = true; // as last announced
    int m_firstHour = 0;
    int m_lastHour = timeline::kHours - 1;
    bool m_dark = false;
};
