#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Habit check-ins as the records tab shows and makes them.
namespace records {

inline constexpr int kCalendarDays = 84; // the last 12 weeks, today included

bool isCheckedToday(const PlanEvent& habit, const QDateTime& now);
int checkInCount(const PlanEvent& habit);
// The habit's streakDates with today added, sorted and with repeated days dropped; nothing
// when today is already checked in.
std::optional<QList<QDateTime>> checkedInDates(const PlanEvent& habit, const QDateTime& now);
// "MM-dd" of the last five entries in list order, the last one first.
QStringList latestLabels(const PlanEvent& habit);
// One flag per day from 83 days ago to today: whether that day has a check-in.
QList<bool> checkInCalendar(const PlanEvent& habit, const QDateTime& now);

// A new habit named as typed, from today on; nothing for an empty name.
std::optional<PlanEvent> newHabit(const QString& title, const QDateTime& now);

// The working values of the habit edit dialog: only the times of day are edited; saving keeps
// them on the habit's first day.
class HabitEditState
{
public:
    explicit HabitEditState(PlanEvent habit);

    QString startText() const; // "开始: HH:mm" or "默认开始时间"
    QString endText() const;   // "结束: HH:mm" or "默认结束时间"
    QDateTime startPickInitial(const QDateTime& now) const { return m_start.value_or(now); }
    QDateTime endPickInitial(const QDateTime& now) const { return m_end.value_or(now); }
    void pickStart(const QDateTime& picked, const QDateTime& now);
    void pickEnd(const QDateTime& picked, const QDateTime& now);
    // The copy that "保存" writes, or nothing while the name is empty.
    std::optional<PlanEvent> saved(const QDateTime& now) const;

    QString title;

private:
    PlanEvent m_habit;
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
};

} // namespace records
