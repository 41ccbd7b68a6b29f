/*
 * Lists every habit in the store, in store order, for the habits tab. reload copies out the habits
 * and records the clock time. data() derives the check-in count, today's status, the latest labels
 * and the calendar from each habit with m_now. As a result, "today" moves only when the list is
 * rebuilt.
 */
#include "habit_streaks_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "viewrules/habit_streaks_rules.h"

HabitStreaksModel::HabitStreaksModel(QObject* parent)
    : StoreListModel(Follows::Store, parent)
{}

void HabitStreaksModel::reload(ProviderScope& scope)
{
    m_now = scope.clock()();
    // reload fills the list from scratch; without clearing, every rebuild would repeat the habits.
    m_habits.clear();
    for (const PlanEvent& event : scope.planEvents().state()) {
        // Ended habits are kept here; EndedRole marks them instead of filtering them out.
        if (event.isHabit())
            m_habits.append(event);
    }
}

QVariant HabitStreaksModel::data(const QModelIndex& index, int role) const
{
    if (!hasRow(index))
        return {};
    const PlanEvent& habit = m_habits.at(index.row());
    switch (role) {
    case EventIdRole:
        return habit.id();
    case TitleRole:
        return habit.title();
    case EndedRole:
        return habit.isCompleted();
    case CheckInCountRole:
        return records::checkInCount(habit);
    case CheckedTodayRole:
        return records::isCheckedToday(habit, m_now);
    case LatestLabelsRole:
        return records::latestLabels(habit);
    case CheckInCalendarRole:
        // The calendar is wrapped with fromValue, so the view receives it as one value per row.
        return QVariant::fromValue(records::checkInCalendar(habit, m_now));
    default:
        return {};
    }
}

QHash<int, QByteArray> HabitStreaksModel::roleNames() const
{
    return {{EventIdRole, "eventId"},
            {TitleRole, "title"},
            {EndedRole, "ended"},
            {CheckInCountRole, "checkInCount"},
            {CheckedTodayRole, "checkedToday"},
            {LatestLabelsRole, "latestLabels"},
            {CheckInCalendarRole, "checkInCalendar"}};
}
