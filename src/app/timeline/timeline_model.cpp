#include "timeline_model.h"

#include "models/day_rules.h"
#include "models/quadrant_colors.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

#include <QColor>

TimelineModel::TimelineModel(QObject* parent)
    : StoreListModel(Follows::StoreAndSelectedDay, parent)
{}

void TimelineModel::reload(ProviderScope& scope)
{
    m_cards = timeline::cards(scope.planEvents().state(), scope.selectedDate().value(),
                              dayrules::day(scope.clock()()));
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
    ProviderScope* scope = this->scope();
    if (!scope || hour < 0 || hour >= timeline::kHours)
        return;
    const std::optional<PlanEvent> event = scope->planEvents().find(eventId);
    if (!event)
        return;
    scope->planEvents().addEvent(
        timeline::movedToHour(*event, scope->selectedDate().value(), hour));
}

QVariant TimelineModel::data(const QModelIndex& index, int role) const
{
    if (!hasRow(index))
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
