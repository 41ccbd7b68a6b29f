/*
 * Owns the three list models of the records screen as members and carries out the actions their
 * cards start. Each action looks the event up in the current ProviderScope's store and does
 * nothing for an unknown id. It then writes its change through the plan history with a notice
 * text. Checking in and adding a habit take the current time from the scope's clock.
 */
#include "records_model.h"

#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "viewrules/habit_streaks_rules.h"

RecordsModel::RecordsModel(QObject* parent)
    : QObject(parent)
    , m_completedTasks(this)
    , m_habits(this)
    , m_countdowns(this)
{
    // Made here rather than by QML, so they are complete at once.
    m_completedTasks.componentComplete();
    m_habits.componentComplete();
    m_countdowns.componentComplete();
}

void RecordsModel::checkIn(const QString& habitId)
{
    ProviderScope* scope = ProviderScope::current();
    const auto habit = scope->planEvents().find(habitId);
    if (!habit)
        return;
    // An empty result from checkedInDates writes nothing. Otherwise the habit is copied with its
    // new dates, and the notice joins a fixed check-in phrase with the habit's title.
    if (auto dates = records::checkedInDates(*habit, scope->clock()()))
        scope->planHistory().change(PlanHistory::text(QStringLiteral("已打卡"), habit->title()),
                                    {habit->copyWith({.streakDates = std::move(*dates)})});
}

void RecordsModel::restoreCheckin(const QString& habitId, const QDateTime& date)
{
    ProviderScope* scope = ProviderScope::current();
    // The list names it in its own snack bar.
    if (const auto habit = scope->planEvents().find(habitId); habit && date.isValid())
        scope->planHistory().change(QStringLiteral("已撤销该日的打卡记录"),
                                    {PlanEventsNotifier::toggled(*habit, date)}, {},
                                    PlanHistory::Notice::shownByView);
}

void RecordsModel::restore(const QString& eventId)
{
    ProviderScope* scope = ProviderScope::current();
    // Only a completed event is toggled, so restoring an open one does nothing rather than
    // completing it.
    if (const auto event = scope->planEvents().find(eventId); event && event->isCompleted())
        scope->planHistory().change(QStringLiteral("已还原到任务列表"),
                                    {PlanEventsNotifier::toggled(*event)}, {},
                                    PlanHistory::Notice::shownByView);
}

void RecordsModel::deleteEvent(const QString& eventId)
{
    ProviderScope::current()->planHistory().deleteEvent(eventId);
}

bool RecordsModel::addHabit(const QString& title)
{
    ProviderScope* scope = ProviderScope::current();
    // The habit's creation time is taken from the clock; newHabit yields nothing for an empty
    // name, and then nothing is written.
    const auto habit = records::newHabit(title, scope->clock()());
    if (habit)
        scope->planHistory().addEvent(*habit);
    return habit.has_value();
}
