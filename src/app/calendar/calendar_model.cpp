/*
 * Backs the calendar: the selected day's events as rows, each with a time text, a done flag and a
 * quadrant bar colour, plus a count of markers per day for the month grid. The base class reloads
 * the rows when the store or the selected day publishes, and reloaded then updates today. Marker
 * counts come from a cached window of days around the requested month. Any store change drops that
 * cache, and it is rebuilt when a request falls outside it or when today has changed.
 */
#include "calendar_model.h"

#include "models/day_rules.h"
#include "models/quadrant_colors.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"
#include "viewrules/day_index.h"

#include <QColor>

namespace {
// A month page with its neighbouring weeks fits in the days from two weeks before the first
// of the month to the end of the month after.
constexpr int kWindowLeadDays = 14;
// Example: in a year when February has 28 days, a day in March gives a window from 15 February to
// 1 May, 76 days in all.
constexpr int kWindowDays = 14 + 31 + 31;
} // namespace

CalendarModel::CalendarModel(QObject* parent)
    : StoreListModel(Follows::StoreAndSelectedDay, parent)
{
    // Without a scope, no connection is made and the marker cache is never dropped by store
    // changes.
    if (ProviderScope* scope = this->scope())
        connect(&scope->planEvents(), &PlanEventsNotifier::stateChanged, this,
                &CalendarModel::onEventsChanged);
}

void CalendarModel::onEventsChanged()
{
    // Any store change empties the cache; markersChanged tells the grid to ask for its counts
    // again.
    m_markers.clear();
    emit markersChanged();
}

void CalendarModel::reload(ProviderScope& scope)
{
    const QDateTime s = scope.selectedDate().value();
    const QDateTime t = dayrules::day(scope.clock()());
    m_events = calendarview::dayList(planEventsOn(s), s, t);
    m_timeTexts.clear();
    m_done.clear();
    for (const PlanEvent& event : m_events) {
        m_timeTexts.append(calendarview::timeText(event, s));
        m_done.append(dayrules::doneOn(event, s));
    }
}

void CalendarModel::reloaded(ProviderScope& scope)
{
    const QDateTime t = dayrules::day(scope.clock()());
    // todayChanged fires only when the date has actually rolled over.
    if (t != m_today) {
        m_today = t;
        emit todayChanged();
    }
}

void CalendarModel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    // Only the bar colour depends on dark, so only that role of every row is refreshed; with no
    // rows nothing is emitted.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {BarColorRole});
}

int CalendarModel::markerCount(const QDateTime& day)
{
    ProviderScope* scope = this->scope();
    if (!scope || !day.isValid())
        return 0;
    const QDate date = dayrules::day(day).date();
    const QDate today = dayrules::day(scope->clock()()).date();
    // -1 means there is no window yet, which forces the rebuild below.
    qint64 slot = m_markersFirst.isValid() ? m_markersFirst.daysTo(date) : -1;
    // The window is rebuilt when it is empty, when the day lies outside it, or when today has
    // changed since it was built, because the counts depend on today.
    if (m_markers.isEmpty() || today != m_markersToday || slot < 0 || slot >= m_markers.size()) {
        // The window always starts 14 days before the first of the requested day's month.
        m_markersFirst = QDate(date.year(), date.month(), 1).addDays(-kWindowLeadDays);
        m_markersToday = today;
        const QDate last = m_markersFirst.addDays(kWindowDays - 1);
        m_markers = calendarview::markerCounts(dayIndex().eventsStartingIn(m_markersFirst, last),
                                               m_markersFirst, kWindowDays, today);
        slot = m_markersFirst.daysTo(date);
    }
    // slot now lies inside the window: 1 March, with the window starting 15 February, gives 14.
    return m_markers[slot];
}

bool CalendarModel::selectDay(const QDateTime& day)
{
    ProviderScope* scope = this->scope();
    if (!scope || !day.isValid())
        return false;
    SelectedDateProvider& selected = scope->selectedDate();
    // Returns false when that day is already selected, so the caller can tell whether the
    // selection moved.
    if (dayrules::sameDay(day, selected.value()))
        return false;
    selected.setValue(dayrules::day(day));
    return true;
}

void CalendarModel::setDone(const QString& eventId, bool done)
{
    ProviderScope* scope = this->scope();
    if (!scope)
        return;
    PlanEventsNotifier& store = scope->planEvents();
    const std::optional<PlanEvent> event = store.find(eventId);
    if (!event)
        return;
    const QDateTime s = scope->selectedDate().value();
    // This sets a state rather than toggling it. A habit is toggled only when its done state on
    // the selected day differs from the request, while any other event is only ever marked done
    // here, never undone.
    if (event->isHabit()) {
        if (dayrules::doneOn(*event, s) != done)
            scope->planHistory().toggleComplete(*event, s);
    } else if (done && !event->isCompleted()) {
        scope->planHistory().toggleComplete(*event);
    }
}

QVariant CalendarModel::data(const QModelIndex& index, int role) const
{
    if (!hasRow(index))
        return {};
    const PlanEvent& event = m_events[index.row()];
    switch (role) {
    case EventIdRole:
        return event.id();
    case TitleRole:
        return event.title();
    case TimeTextRole:
        return m_timeTexts[index.row()];
    case LocationRole:
        return event.location().value_or(QString());
    case DoneRole:
        return m_done[index.row()];
    case BarColorRole:
        // The colour comes from the event's quadrant and the current dark setting.
        return QColor::fromRgba(quadrant::barColor(quadrant::of(event), m_dark));
    default:
        return {};
    }
}

QHash<int, QByteArray> CalendarModel::roleNames() const
{
    return {
        {EventIdRole, "eventId"},   {TitleRole, "title"}, {TimeTextRole, "timeText"},
        {LocationRole, "location"}, {DoneRole, "done"},   {BarColorRole, "barColor"},
    };
}
