#include "timeline_model.h"

#include "models/day_rules.h"
#include "models/quadrant_colors.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

#include <QColor>
#include <QDebug>

TimelineModel::TimelineModel(QObject* parent)
    : QAbstractListModel(parent)
{
    ProviderScope* scope = ProviderScope::current();
    if (!scope) {
        qWarning() << "TimelineModel: no provider scope";
        return;
    }
    connect(&scope->planEvents(), &PlanEventsNotifier::stateChanged, this, &TimelineModel::rebuild);
    connect(&scope->selectedDate(), &SelectedDateProvider::valueChanged, this,
            &TimelineModel::rebuild);
}

void TimelineModel::componentComplete()
{
    m_complete = true;
    rebuild();
}

void TimelineModel::rebuild()
{
    ProviderScope* scope = ProviderScope::current();
    if (!m_complete || !scope)
        return;
    const int oldCount = count();
    beginResetModel();
    m_cards = timeline::cards(scope->planEvents().state(), scope->selectedDate().value(),
                              dayrules::day(scope->clock()()));
    endResetModel();
    if (count() != oldCount)
        emit countChanged();
}

void TimelineModel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {QuadrantColorRole});
}

void TimelineModel::dropOnHour(const QString& eventId, int hour)
{
    ProviderScope* scope = ProviderScope::current();
    if (!scope || hour < 0 || hour >= timeline::kHours)
        return;
    const std::optional<PlanEvent> event = scope->planEvents().find(eventId);
    if (!event)
        return;
    scope->planEvents().addEvent(
        timeline::movedToHour(*event, scope->selectedDate().value(), hour));
}

int TimelineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TimelineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const timeline::Card& card = m_cards[index.row()];
    switch (role) {
    case EventIdRole:
        return card.event.id();
    case TitleRole:
        return card.event.title();
    case TopRole:
        return card.place.top();
    case CardHeightRole:
        return card.place.height();
    case DetailRole:
        return card.detail.value_or(QString());
    case HasDetailRole:
        return card.detail.has_value();
    case DetailLinesRole:
        return card.detail ? int(card.detail->count(u'\n')) + 1 : 0;
    case DoneRole:
        return card.done;
    case IsCountdownRole:
        return card.event.isCountdown();
    case IsHabitRole:
        return card.event.isHabit();
    case QuadrantColorRole:
        return QColor::fromRgba(quadrant::fillColor(quadrant::of(card.event), m_dark));
    default:
        return {};
    }
}

QHash<int, QByteArray> TimelineModel::roleNames() const
{
    return {
        {EventIdRole, "eventId"},
        {TitleRole, "title"},
        {TopRole, "cardTop"},
        {CardHeightRole, "cardHeight"},
        {DetailRole, "detail"},
        {HasDetailRole, "hasDetail"},
        {DetailLinesRole, "detailLines"},
        {DoneRole, "done"},
        {IsCountdownRole, "isCountdown"},
        {IsHabitRole, "isHabit"},
        {QuadrantColorRole, "quadrantColor"},
    };
}
