#include "quadrant_cell_model.h"

#include "models/day_rules.h"
#include "models/quadrant_colors.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

#include <QDebug>

#include <algorithm>

QuadrantCellModel::QuadrantCellModel(QObject* parent)
    : QAbstractListModel(parent)
{
    ProviderScope* scope = ProviderScope::current();
    if (!scope) {
        qWarning() << "QuadrantCellModel: no provider scope";
        return;
    }
    connect(&scope->planEvents(), &PlanEventsNotifier::stateChanged, this,
            &QuadrantCellModel::rebuild);
    connect(&scope->selectedDate(), &SelectedDateProvider::valueChanged, this,
            &QuadrantCellModel::rebuild);
}

void QuadrantCellModel::setQuadrant(QuadrantEnum::Type quadrant)
{
    const QuadrantType q = QuadrantType(quadrant);
    if (q == m_quadrant)
        return;
    m_quadrant = q;
    emit quadrantChanged();
    emit colorChanged();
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
    emit colorChanged();
}

QColor QuadrantCellModel::color() const
{
    return QColor::fromRgba(quadrant::fillColor(m_quadrant, m_dark));
}

void QuadrantCellModel::componentComplete()
{
    m_complete = true;
    rebuild();
}

QDateTime QuadrantCellModel::selectedDay() const
{
    return ProviderScope::current()->selectedDate().value();
}

void QuadrantCellModel::rebuild()
{
    ProviderScope* scope = ProviderScope::current();
    if (!m_complete || !scope)
        return;
    const QDateTime s = selectedDay();
    const QDateTime t = dayrules::day(scope->clock()());
    const int oldCount = count();
    beginResetModel();
    m_events = board::cellEvents(scope->planEvents().state(), m_quadrant, s, t);
    m_timeTexts.clear();
    m_done.clear();
    for (const PlanEvent& event : m_events) {
        m_timeTexts.append(board::timeText(event, s));
        m_done.append(dayrules::doneOn(event, s));
    }
    endResetModel();
    if (count() != oldCount)
        emit countChanged();
}

int QuadrantCellModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant QuadrantCellModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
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
    PlanEventsNotifier& store = ProviderScope::current()->planEvents();
    const auto event = store.find(eventId);
    if (!event)
        return;
    if (event->isHabit())
        store.toggleComplete(*event, selectedDay());
    else
        store.toggleComplete(*event);
}

void QuadrantCellModel::dropOnCard(const QString& draggedId, const QString& targetId)
{
    PlanEventsNotifier& store = ProviderScope::current()->planEvents();
    const auto dragged = store.find(draggedId);
    const auto target = std::find_if(m_events.cbegin(), m_events.cend(),
                                     [&](const PlanEvent& e) { return e.id() == targetId; });
    if (!dragged || target == m_events.cend())
        return;
    const int p = int(target - m_events.cbegin());
    for (const PlanEvent& event : board::dropOnCard(m_events, *dragged, p, m_quadrant))
        store.addEvent(event);
}

void QuadrantCellModel::dropOnEndZone(const QString& draggedId)
{
    PlanEventsNotifier& store = ProviderScope::current()->planEvents();
    if (const auto dragged = store.find(draggedId))
        store.addEvent(board::dropOnEndZone(m_events, *dragged, m_quadrant));
}

void QuadrantCellModel::dropOnCell(const QString& draggedId)
{
    PlanEventsNotifier& store = ProviderScope::current()->planEvents();
    if (const auto dragged = store.find(draggedId))
        store.addEvent(board::dropOnCell(*dragged, m_quadrant));
}
