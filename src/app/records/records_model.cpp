#include "records_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "viewrules/completed_tasks_rules.h"
#include "viewrules/countdown_rules.h"
#include "viewrules/habit_streaks_rules.h"

#include <QColor>
#include <QDebug>

namespace {

QVariantMap completedEntryItem(const records::CompletedEntry& entry)
{
    return {{"id", entry.event.id()},
            {"title", entry.event.title()},
            {"suffix", records::entrySuffix(entry)},
            {"isCheckin", entry.checkinDate.has_value()},
            {"checkinDate", entry.checkinDate.value_or(QDateTime())},
            {"stripeColor", QColor::fromRgba(records::stripeColor(entry.event))}};
}

QVariantList completedDayItems(const QList<PlanEvent>& events, const QDateTime& now)
{
    QVariantList days;
    for (const records::CompletedDay& day : records::completedDays(events, now)) {
        QVariantList entries;
        for (const records::CompletedEntry& entry : day.entries)
            entries.append(completedEntryItem(entry));
        days.append(QVariantMap{{"heading", records::dayHeading(day.day)}, {"entries", entries}});
    }
    return days;
}

QVariantList habitItems(const QList<PlanEvent>& events, const QDateTime& now)
{
    QVariantList habits;
    for (const PlanEvent& habit : events) {
        if (!habit.isHabit())
            continue;
        QVariantList calendar;
        for (bool checked : records::checkInCalendar(habit, now))
            calendar.append(checked);
        habits.append(QVariantMap{{"id", habit.id()},
                                  {"title", habit.title()},
                                  // Completed by older data, an import or the CLI.
                                  {"ended", habit.isCompleted()},
                                  {"count", records::checkInCount(habit)},
                                  {"checkedToday", records::isCheckedToday(habit, now)},
                                  {"labels", records::latestLabels(habit)},
                                  {"calendar", calendar}});
    }
    return habits;
}

QVariantList countdownItems(const QList<PlanEvent>& events, const QDateTime& now)
{
    QVariantList countdowns;
    for (const PlanEvent& countdown : records::sortedCountdowns(events, now)) {
        QVariantMap item{{"id", countdown.id()},
                         {"title", countdown.title()},
                         {"hasDeadline", countdown.deadline().has_value()}};
        if (const auto& deadline = countdown.deadline()) {
            const records::CountdownColors colors = records::countdownColors(*deadline, now);
            item.insert(
                {{"deadlineText", QStringLiteral("截止: ") +
                                      deadline->toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                 {"timeLeft", records::timeLeftText(*deadline, now)},
                 {"cardColor", QColor::fromRgba(colors.card)},
                 {"textColor", QColor::fromRgba(colors.text)}});
        }
        countdowns.append(item);
    }
    return countdowns;
}

} // namespace

RecordsModel::RecordsModel(QObject* parent)
    : QObject(parent)
{
    ProviderScope* scope = ProviderScope::current();
    if (!scope) {
        qWarning() << "RecordsModel: no provider scope";
        return;
    }
    connect(&scope->planEvents(), &PlanEventsNotifier::stateChanged, this, &RecordsModel::rebuild);
    rebuild();
}

void RecordsModel::rebuild()
{
    ProviderScope* scope = ProviderScope::current();
    if (!scope)
        return;
    const QDateTime now = scope->clock()();
    const QList<PlanEvent>& events = scope->planEvents().state();
    m_completedDays = completedDayItems(events, now);
    m_habits = habitItems(events, now);
    m_countdowns = countdownItems(events, now);
    emit changed();
}

void RecordsModel::checkIn(const QString& habitId)
{
    ProviderScope* scope = ProviderScope::current();
    const auto habit = scope->planEvents().find(habitId);
    if (!habit)
        return;
    if (auto dates = records::checkedInDates(*habit, scope->clock()()))
        scope->planEvents().addEvent(habit->copyWith({.streakDates = std::move(*dates)}));
}

void RecordsModel::restoreCheckin(const QString& habitId, const QDateTime& date)
{
    ProviderScope* scope = ProviderScope::current();
    if (const auto habit = scope->planEvents().find(habitId); habit && date.isValid())
        scope->planEvents().toggleComplete(*habit, date);
}

void RecordsModel::restore(const QString& eventId)
{
    ProviderScope* scope = ProviderScope::current();
    if (const auto event = scope->planEvents().find(eventId); event && event->isCompleted())
        scope->planEvents().toggleComplete(*event);
}

void RecordsModel::deleteEvent(const QString& eventId)
{
    ProviderScope::current()->planEvents().deleteEventById(eventId);
}

bool RecordsModel::addHabit(const QString& title)
{
    ProviderScope* scope = ProviderScope::current();
    const auto habit = records::newHabit(title, scope->clock()());
    if (habit)
        scope->planEvents().addEvent(*habit);
    return habit.has_value();
}
