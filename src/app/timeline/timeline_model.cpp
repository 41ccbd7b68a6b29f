/*
 * Feeds the timeline view from the plan events of the selected day: reload lays out every card and
 * keeps as rows only the indices of cards that reach the window of hours, and reloaded then
 * announces the badges, any change of dayEmpty and the current time. followClock moves the now
 * line and rearms a single-shot timer for just past the next minute. A change of firstHour or
 * lastHour edits the row list in place with remove and insert notifications, without a reset.
 * data, overflows and hiddenEvents read m_layout through m_rows, and dropOnHour writes a move back
 * through planHistory().change.
 */
#include "timeline_model.h"

#include "models/day_rules.h"
#include "models/quadrant_colors.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"

#include <QColor>

#include <algorithm>

TimelineModel::TimelineModel(QObject* parent)
    : StoreListModel(Follows::StoreAndSelectedDay, parent)
{
    // Single-shot because followClock rearms it each time with a delay worked out from the current
    // second, so no two waits need be the same length.
    m_clockTimer.setSingleShot(true);
    connect(&m_clockTimer, &QTimer::timeout, this, &TimelineModel::followClock);
}

void TimelineModel::reload(ProviderScope& scope)
{
    // Kept because followClock and hiddenEvents read the day between reloads, without a scope
    // call.
    m_day = scope.selectedDate().value();
    m_layout = timeline::layOut(
        timeline::cards(planEventsOn(m_day), m_day, dayrules::day(scope.clock()())));
    // The row list is replaced whole here; followWindow is the only path that changes it piece by
    // piece.
    m_rows = rowsInWindow();
}

void TimelineModel::reloaded(ProviderScope&)
{
    emit overflowsChanged();
    // m_wasDayEmpty starts true, like an empty layout, so a first load of an empty day emits
    // nothing.
    if (dayEmpty() != m_wasDayEmpty) {
        m_wasDayEmpty = dayEmpty();
        emit dayEmptyChanged();
    }
    // QTimer::start on a running timer restarts it, so a reload for another day places the line at
    // once and drops the old wait.
    followClock();
}

void TimelineModel::followClock()
{
    const QDateTime now = scope()->clock()();
    const std::optional<int> minutes = timeline::nowMinutes(now, m_day);
    // Emits only when the minute, or whether there is a line at all, changed.
    if (minutes != m_nowMinutes) {
        m_nowMinutes = minutes;
        emit nowChanged();
    }
    // Just past the next whole minute, so the line never lags a minute behind.
    const int intoMinute = now.time().second() * 1000 + now.time().msec();
    // At 10:15:42.300, intoMinute is 42300 and the timer fires 60000 - 42300 + 1 = 17701 ms later,
    // at 10:16:00.001.
    m_clockTimer.start(60 * 1000 - intoMinute + 1);
}

QList<int> TimelineModel::rowsInWindow() const
{
    QList<int> rows;
    for (int i = 0; i < m_layout.cards.size(); ++i) {
        // The loop ascends, so the indices come out sorted; followWindow's binary_search depends
        // on that.
        if (m_layout.cards[i].place.reaches(m_firstHour, m_lastHour))
            rows.append(i);
    }
    return rows;
}

void TimelineModel::setFirstHour(int hour)
{
    if (hour == m_firstHour)
        return;
    m_firstHour = hour;
    followWindow();
    emit windowChanged();
}

void TimelineModel::setLastHour(int hour)
{
    if (hour == m_lastHour)
        return;
    m_lastHour = hour;
    followWindow();
    emit windowChanged();
}

void TimelineModel::followWindow()
{
    const QList<int> wanted = rowsInWindow();
    // Taken before the edits, so countChanged fires only when the net count differs.
    const int oldCount = rows();
    // Both lists ascend, so a row absent from `wanted` goes and a card absent from the rows
    // comes in at its place in drawing order. Runs are removed from the end and inserted from
    // the front, so the row numbers used stay right.
    for (int row = int(m_rows.size()) - 1; row >= 0;) {
        // Walks left over a run of rows missing from `wanted`. With m_rows [1,2,5,7] and wanted
        // [2,7,8], row 5 and then row 1 are removed, which leaves [2,7].
        int first = row;
        while (first >= 0 && !std::binary_search(wanted.begin(), wanted.end(), m_rows[first]))
            --first;
        if (first < row) {
            beginRemoveRows({}, first + 1, row);
            m_rows.remove(first + 1, row - first);
            endRemoveRows();
        }
        row = first - 1;
    }
    for (int row = 0; row < wanted.size();) {
        if (row < m_rows.size() && m_rows[row] == wanted[row]) {
            ++row;
            continue;
        }
        int end = row;
        // After the removals m_rows is a subsequence of `wanted`, so every wanted card before the
        // next matching row is new. Continuing the example, row 2 is past the end, so [8] is
        // inserted there and m_rows becomes [2,7,8].
        while (end < wanted.size() && (row >= m_rows.size() || wanted[end] != m_rows[row]))
            ++end;
        beginInsertRows({}, row, end - 1);
        // Placeholders are inserted first, then overwritten, so a whole run is one insert inside a
        // single begin/endInsertRows pair.
        m_rows.insert(row, end - row, 0);
        std::copy(wanted.begin() + row, wanted.begin() + end, m_rows.begin() + row);
        endInsertRows();
        row = end;
    }
    if (rows() != oldCount)
        emit countChanged();
}

QVariantList TimelineModel::overflows() const
{
    QVariantList result;
    for (const timeline::Overflow& overflow : m_layout.overflows) {
        result.append(QVariantMap{{QStringLiteral("top"), overflow.place.top()},
                                  {QStringLiteral("height"), overflow.place.height()},
                                  {QStringLiteral("lane"), overflow.lane},
                                  {QStringLiteral("lanes"), overflow.lanes},
                                  {QStringLiteral("count"), overflow.cards.size()}});
    }
    return result;
}

QVariantList TimelineModel::hiddenEvents(int overflow) const
{
    // An index outside the badge list gives an empty list.
    if (overflow < 0 || overflow >= m_layout.overflows.size())
        return {};
    QVariantList result;
    for (const timeline::Card& card : m_layout.overflows[overflow].cards) {
        result.append(QVariantMap{
            {QStringLiteral("eventId"), card.event.id()},
            {QStringLiteral("title"), card.event.title()},
            {QStringLiteral("detail"), timeline::detailLine(card.event, m_day, false)},
            {QStringLiteral("quadrantColor"), fillOf(card.event)},
            {QStringLiteral("done"), card.done},
        });
    }
    return result;
}

QColor TimelineModel::fillOf(const PlanEvent& event) const
{
    return QColor::fromRgba(quadrant::fillColor(quadrant::of(event), m_dark));
}

void TimelineModel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    // Only the fill depends on the appearance, so one dataChanged over every row carries just that
    // role. It is skipped with no rows, where index(count() - 1) would be invalid.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {QuadrantColorRole});
}

void TimelineModel::dropOnHour(const QString& eventId, int hour)
{
    ProviderScope* scope = this->scope();
    // Returns when there is no scope, and for hours outside 0 to kHours - 1.
    if (!scope || hour < 0 || hour >= timeline::kHours)
        return;
    const std::optional<PlanEvent> event = scope->planEvents().find(eventId);
    if (!event)
        return;
    const PlanEvent moved = timeline::movedToHour(*event, scope->selectedDate().value(), hour);
    // The move goes through the plan history with a text describing it, and does not write to the
    // store directly.
    scope->planHistory().change(PlanHistory::movedText(*event, moved), {moved});
}

QVariant TimelineModel::data(const QModelIndex& index, int role) const
{
    if (!hasRow(index))
        return {};
    // A view row maps through m_rows to its card in the full layout.
    const timeline::Card& card = m_layout.cards[m_rows[index.row()]];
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
        // "a\nb" counts as two lines; no detail counts as zero.
        return card.detail ? int(card.detail->count(u'\n')) + 1 : 0;
    case DoneRole:
        return card.done;
    case IsCountdownRole:
        return card.event.isCountdown();
    case IsHabitRole:
        return card.event.isHabit();
    case QuadrantColorRole:
        return fillOf(card.event);
    case LaneRole:
        return card.lane;
    case LanesRole:
        return card.lanes;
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
        {LaneRole, "lane"},
        {LanesRole, "lanes"},
    };
}
