#pragma once

#include "app/controls/store_list_model.h"
#include "viewrules/calendar_rules.h"

#include <QtQml/qqmlregistration.h>

// The calendar tab: the selected day's list (the rows) and the markers of the calendar's days.
// Rebuilt whenever the store or the selected day publishes.
class CalendarModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Today by the clock, re-read at every rebuild like the list's T.
    Q_PROPERTY(QDateTime today READ today NOTIFY todayChanged)
    // The appearance in force (AppTheme.dark), which the quadrant colours follow.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    enum Role
    {
        EventIdRole = Qt::UserRole + 1,
        TitleRole,
        TimeTextRole,
        LocationRole,
        DoneRole,
        BarColorRole, // the quadrant bar
    };

    explicit CalendarModel(QObject* parent = nullptr);

    QDateTime today() const { return m_today; }
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // How many events the calendar's event loader returns for the day.
    Q_INVOKABLE int markerCount(const QDateTime& day);
    // A tapped day: selects it unless it already is the selected day; true when it changed.
    Q_INVOKABLE bool selectDay(const QDateTime& day);
    // The check box. A habit is checked in or out for the selected day, as on the board; anything
    // else is only ever completed from here, so clearing its box changes nothing.
    Q_INVOKABLE void setDone(const QString& eventId, bool done);

signals:
    void todayChanged();
    void darkChanged();
    // The store changed, so every day's markers may have.
    void markersChanged();

private:
    int rows() const override { return int(m_events.size()); }
    void reload(ProviderScope& scope) override;
    void reloaded(ProviderScope& scope) override;
    void onEventsChanged();

    QList<PlanEvent> m_events;
    QStringList m_timeTexts;
    QList<bool> m_done;
    QDateTime m_today;
    bool m_dark = false;
    // Marker counts of a window of days around the last page asked for.
    QDate m_markersFirst;
    QDate m_markersToday;
    QList<int> m_markers;
};
