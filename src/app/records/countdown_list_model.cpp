/*
 * Shows every countdown from the store, sorted by records::sortedCountdowns against the clock time
 * captured on each reload. data() uses that same m_now for the time-left text and both colours, so
 * all rows agree on one instant until the next rebuild. A countdown without a deadline gets empty
 * texts, a transparent card and black text.
 */
#include "countdown_list_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "viewrules/countdown_rules.h"

#include <QColor>

CountdownListModel::CountdownListModel(QObject* parent)
    : StoreListModel(Follows::Store, parent)
{}

void CountdownListModel::reload(ProviderScope& scope)
{
    // Captured once so that sorting and every role of every row measure from the same instant. It
    // is not refreshed between rebuilds, so time left stays as of the last reload.
    m_now = scope.clock()();
    m_countdowns = records::sortedCountdowns(scope.planEvents().state(), m_now);
}

QVariant CountdownListModel::data(const QModelIndex& index, int role) const
{
    if (!hasRow(index))
        return {};
    const PlanEvent& countdown = m_countdowns.at(index.row());
    const std::optional<QDateTime>& deadline = countdown.deadline();
    switch (role) {
    case EventIdRole:
        return countdown.id();
    case TitleRole:
        return countdown.title();
    case HasDeadlineRole:
        return deadline.has_value();
    case DeadlineTextRole:
        // The deadline is shown to the minute in yyyy-MM-dd HH:mm form after a fixed label.
        // Seconds are dropped.
        return deadline ? QStringLiteral("截止: ") +
                              deadline->toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                        : QString();
    case TimeLeftRole:
        return deadline ? records::timeLeftText(*deadline, m_now) : QString();
    case CardColorRole:
        // Card and text colours come from separate countdownColors calls with the same deadline
        // and m_now, so the two always stay a matched pair.
        return deadline ? QColor::fromRgba(records::countdownColors(*deadline, m_now).card)
                        : QColor(Qt::transparent);
    case TextColorRole:
        return deadline ? QColor::fromRgba(records::countdownColors(*deadline, m_now).text)
                        : QColor(Qt::black);
    default:
        return {};
    }
}

QHash<int, QByteArray> CountdownListModel::roleNames() const
{
    return {{EventIdRole, "eventId"},         {TitleRole, "title"},
            {HasDeadlineRole, "hasDeadline"}, {DeadlineTextRole, "deadlineText"},
            {TimeLeftRole, "timeLeft"},       {CardColorRole, "cardColor"},
            {TextColorRole, "textColor"}};
}
