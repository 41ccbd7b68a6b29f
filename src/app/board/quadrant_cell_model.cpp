/*
 * Feeds one quadrant of the board to QML. reload, run by the StoreListModel base whenever the
 * store or the selected day publishes, recomputes the cell's events for the selected day. It also
 * rebuilds a time text and a done flag per event, in lists kept parallel to the rows. The toggle
 * and drop methods look events up in the store, compute the new events with the board rules and
 * hand them to the plan history as one change. The view then updates through the next reload, not
 * directly.
 */
#include "quadrant_cell_model.h"

#include "models/day_rules.h"
#include "models/quadrant_colors.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

#include <algorithm>

QuadrantCellModel::QuadrantCellModel(QObject* parent)
    : StoreListModel(Follows::StoreAndSelectedDay, parent)
{}

void QuadrantCellModel::setQuadrant(QuadrantEnum::Type quadrant)
{
    const QuadrantType q = QuadrantType(quadrant);
    if (q == m_quadrant)
        return;
    m_quadrant = q;
    emit quadrantChanged();
    emit colorChanged();
    // A new quadrant changes which events belong to the cell, so the rows are rebuilt; label and
    // colour follow the two signals above.
    rebuild();
}

QString QuadrantCellModel::label() const
{
    return quadrant::label(m_quadrant);
}

void QuadrantCellModel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    // Dark affects only the colour, so no rebuild is needed.
    emit colorChanged();
}

QColor QuadrantCellModel::color() const
{
    return QColor::fromRgba(quadrant::fillColor(m_quadrant, m_dark));
}

QDateTime QuadrantCellModel::selectedDay() const
{
    return scope()->selectedDate().value();
}

void QuadrantCellModel::reload(ProviderScope& scope)
{
    const QDateTime s = scope.selectedDate().value();
    // Today's date, passed to the board rules alongside the selected day.
    const QDateTime t = dayrules::day(scope.clock()());
    m_events = board::cellEvents(planEventsOn(s), m_quadrant, s, t);
    // These two lists are rebuilt alongside m_events, so one row index fits all three.
    m_timeTexts.clear();
    m_done.clear();
    for (const PlanEvent& event : m_events) {
        m_timeTexts.append(board::timeText(event, s));
        m_done.append(dayrules::doneOn(event, s));
    }
}

QVariant QuadrantCellModel::data(const QModelIndex& index, int role) const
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
    case DoneRole:
        return m_done[index.row()];
    case LocationRole:
        return event.location().value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> QuadrantCellModel::roleNames() const
{
    return {{EventIdRole, "eventId"},
            {TitleRole, "title"},
            {TimeTextRole, "timeText"},
            {DoneRole, "done"},
            {LocationRole, "location"}};
}

void QuadrantCellModel::toggleDone(const QString& eventId)
{
    const auto event = scope()->planEvents().find(eventId);
    if (!event)
        return;
    // A habit is completed per day, so the selected day is passed; any other event toggles its
    // single completed state.
    if (event->isHabit())
        scope()->planHistory().toggleComplete(*event, selectedDay());
    else
        scope()->planHistory().toggleComplete(*event);
}

void QuadrantCellModel::dropOnCard(const QString& draggedId, const QString& targetId)
{
    PlanEventsNotifier& store = scope()->planEvents();
    const auto dragged = store.find(draggedId);
    // The target is looked for among this cell's rows, while the dragged event comes from the
    // whole store because it may come from another cell.
    const auto target = std::find_if(m_events.cbegin(), m_events.cend(),
                                     [&](const PlanEvent& e) { return e.id() == targetId; });
    if (!dragged || target == m_events.cend())
        return;
    // p is the target's row in this cell; dropping onto the third card gives 2.
    const int p = int(target - m_events.cbegin());
    const QList<PlanEvent> changed = board::dropOnCard(m_events, *dragged, p, m_quadrant);
    const auto moved = std::find_if(changed.cbegin(), changed.cend(),
                                    [&](const PlanEvent& e) { return e.id() == draggedId; });
    // A change is recorded only if the result holds the dragged event; its history text compares
    // the stored version with the moved one.
    if (moved != changed.cend())
        scope()->planHistory().change(PlanHistory::movedText(*dragged, *moved), changed);
}

void QuadrantCellModel::dropOnEndZone(const QString& draggedId)
{
    if (const auto dragged = scope()->planEvents().find(draggedId)) {
        // The cell's current rows are passed so the rules can place the dragged event relative to
        // them.
        const PlanEvent moved = board::dropOnEndZone(m_events, *dragged, m_quadrant);
        scope()->planHistory().change(PlanHistory::movedText(*dragged, moved), {moved});
    }
}

void QuadrantCellModel::dropOnCell(const QString& draggedId)
{
    if (const auto dragged = scope()->planEvents().find(draggedId)) {
        const PlanEvent moved = board::dropOnCell(*dragged, m_quadrant);
        scope()->planHistory().change(PlanHistory::movedText(*dragged, moved), {moved});
    }
}
