/*
 * Reads and updates a habit's check-in dates for the records tab: whether today is checked, the
 * count, the latest labels and a twelve-week grid. It also builds a new habit, and HabitEditState
 * edits only the times of day, which saving places on the habit's first day.
 */
#include "habit_streaks_rules.h"

#include "models/day_rules.h"

#include <QSet>

#include <algorithm>

namespace records {

bool isCheckedToday(const PlanEvent& habit, const QDateTime& now)
{
    const auto& dates = habit.streakDates();
    if (!dates)
        return false;
    // Any check-in whose day matches now's day counts.
    return std::any_of(dates->begin(), dates->end(),
                       [&now](const QDateTime& d) { return dayrules::sameDay(d, now); });
}

int checkInCount(const PlanEvent& habit)
{
    return habit.streakDates() ? int(habit.streakDates()->size()) : 0;
}

std::optional<QList<QDateTime>> checkedInDates(const PlanEvent& habit, const QDateTime& now)
{
    // Nothing when today is already in, so the caller has nothing to write.
    if (isCheckedToday(habit, now))
        return std::nullopt;
    QList<QDateTime> dates = habit.streakDates().value_or(QList<QDateTime>{});
    // Today is added as its midnight.
    dates.append(dayrules::day(now));
    // After the stable sort by date-time, the first seen of each date is its earliest time, and
    // that one is kept.
    std::stable_sort(dates.begin(), dates.end());
    QList<QDateTime> kept;
    QSet<QDate> seen;
    for (const QDateTime& d : dates) {
        if (!seen.contains(d.date())) {
            seen.insert(d.date());
            kept.append(d);
        }
    }
    return kept;
}

QStringList latestLabels(const PlanEvent& habit)
{
    QStringList labels;
    const auto& dates = habit.streakDates();
    if (!dates)
        return labels;
    // Walks back from the end of the list, not by date, and stops at five or at the list's start,
    // whichever comes first.
    for (qsizetype i = dates->size() - 1; i >= 0 && labels.size() < 5; --i)
        labels.append(dates->at(i).toString(QStringLiteral("MM-dd")));
    return labels;
}

QList<bool> checkInCalendar(const PlanEvent& habit, const QDateTime& now)
{
    QSet<QDate> checked;
    if (const auto& dates = habit.streakDates()) {
        // Matched by date only, whatever the time of day.
        for (const QDateTime& d : *dates)
            checked.insert(d.date());
    }
    const QDate today = now.date();
    QList<bool> cells;
    cells.reserve(kCalendarDays);
    // back runs from 83 down to 0, so cells[0] is 83 days ago and cells[83] is today.
    for (int back = kCalendarDays - 1; back >= 0; --back)
        cells.append(checked.contains(today.addDays(-back)));
    return cells;
}

std::optional<PlanEvent> newHabit(const QString& title, const QDateTime& now)
{
    if (title.isEmpty())
        return std::nullopt;
    // Starts today at midnight with an empty check-in list.
    return PlanEvent({.title = title,
                      .startTime = dayrules::day(now),
                      .isImportant = true,
                      .isUrgent = false,
                      .isHabit = true,
                      .streakDates = QList<QDateTime>{}});
}

HabitEditState::HabitEditState(PlanEvent habit)
    : title(habit.title())
    , m_habit(std::move(habit))
    , m_start(m_habit.startTime())
    , m_end(m_habit.endTime())
{}

QString HabitEditState::startText() const
{
    return m_start ? QStringLiteral("开始: ") + m_start->toString(QStringLiteral("HH:mm"))
                   : QStringLiteral("默认开始时间");
}

QString HabitEditState::endText() const
{
    return m_end ? QStringLiteral("结束: ") + m_end->toString(QStringLiteral("HH:mm"))
                 : QStringLiteral("默认结束时间");
}

void HabitEditState::pickStart(const QDateTime& picked, const QDateTime& now)
{
    // The picked time is moved onto now's day; a missing or earlier end becomes start plus one
    // hour, so a 09:30 start gives 10:30.
    m_start = dayrules::moveOnto(picked, now);
    if (!m_end || *m_end < *m_start)
        m_end = m_start->addSecs(3600);
}

void HabitEditState::pickEnd(const QDateTime& picked, const QDateTime& now)
{
    // The end is not checked against the start here.
    m_end = dayrules::moveOnto(picked, now);
}

std::optional<PlanEvent> HabitEditState::saved(const QDateTime& now) const
{
    if (title.isEmpty())
        return std::nullopt;
    // The base is the stored first day, or today for a habit without a start.
    const QDateTime base = dayrules::day(m_habit.startTime().value_or(now));
    PlanEvent::Changes changes{.title = title};
    // Only the times that are set go into the changes.
    if (m_start)
        changes.startTime = dayrules::moveOnto(*m_start, base);
    if (m_end)
        changes.endTime = dayrules::moveOnto(*m_end, base);
    return m_habit.copyWith(changes);
}

} // namespace records
