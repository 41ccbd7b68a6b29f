/*
 * Lists countdowns by deadline and derives the records tab's time-left text and card colours from
 * the milliseconds between now and the deadline, truncated to whole units. CountdownDialogState
 * holds the add and edit dialog's title and deadline: pick sets the deadline, and saved builds the
 * event once both a name and a deadline are present.
 */
#include "countdown_rules.h"

#include "models/day_rules.h"
#include "pick_ranges.h"

#include <algorithm>

namespace records {

namespace {

// Lengths in milliseconds, the unit msecsTo returns.
constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;

} // namespace

QList<PlanEvent> sortedCountdowns(const QList<PlanEvent>& events, const QDateTime& now)
{
    QList<PlanEvent> countdowns;
    for (const PlanEvent& event : events) {
        if (event.isCountdown())
            countdowns.append(event);
    }
    // Stable, so equal deadlines keep store order; a missing deadline compares as now.
    std::stable_sort(countdowns.begin(), countdowns.end(),
                     [&now](const PlanEvent& a, const PlanEvent& b) {
                         return a.deadline().value_or(now) < b.deadline().value_or(now);
                     });
    return countdowns;
}

QString timeLeftText(const QDateTime& deadline, const QDateTime& now)
{
    const qint64 left = now.msecsTo(deadline);
    if (left < 0) {
        const qint64 overdue = -left;
        // Under a whole day overdue the text shows hours, truncated: 90 minutes past gives 1 hour,
        // 30 minutes past gives 0 hours.
        if (overdue / kDayMs == 0)
            return QStringLiteral("已过期 %1 小时").arg(overdue / kHourMs);
        return QStringLiteral("已过期 %1 天").arg(overdue / kDayMs);
    }
    // Each unit truncates: 1 day 23 hours left shows 1 day, 59 minutes shows 59 minutes, and under
    // one minute shows 0.
    if (left / kDayMs >= 1)
        return QStringLiteral("%1 天").arg(left / kDayMs);
    if (left / kHourMs >= 1)
        return QStringLiteral("%1 小时").arg(left / kHourMs);
    return QStringLiteral("%1 分钟").arg(left / kMinuteMs);
}

CountdownColors countdownColors(const QDateTime& deadline, const QDateTime& now)
{
    constexpr quint32 kRed700 = 0xFFD32F2F;
    constexpr quint32 kBlack87 = 0xDD000000;
    const qint64 left = now.msecsTo(deadline);
    if (left < 0)
        return {0xFFBDBDBD, 0x8A000000};
    // Bands by whole days left, truncated: day 0 and day 1 get red text, day 2 a card of its own,
    // then up to 10, then beyond. A deadline exactly at now counts as day 0, not as passed.
    const qint64 days = left / kDayMs;
    if (days == 0)
        return {0xFFFFCDD2, kRed700};
    if (days == 1)
        return {0xFFFFF9C4, kRed700};
    if (days == 2)
        return {0xFFFFF9C4, kBlack87};
    if (days <= 10)
        return {0xFFBBDEFB, kBlack87};
    return {0xFFEEEEEE, kBlack87};
}

CountdownDialogState::CountdownDialogState(std::optional<PlanEvent> countdown)
    : m_countdown(std::move(countdown))
{
    if (m_countdown) {
        title = m_countdown->title();
        m_deadline = m_countdown->deadline();
    }
}

QString CountdownDialogState::deadlineText() const
{
    return m_deadline
               ? QStringLiteral("截止: ") + m_deadline->toString(QStringLiteral("yyyy-MM-dd HH:mm"))
               : QStringLiteral("选择截止时间");
}

QDateTime CountdownDialogState::firstPickDay(const QDateTime& now) const
{
    // An edit may start at the plan range's first day; a new countdown cannot start before today.
    return editing() ? pickranges::planDays().first : dayrules::day(now);
}

QDateTime CountdownDialogState::lastPickDay()
{
    return pickranges::planDays().last;
}

QDateTime CountdownDialogState::pickInitial(const QDateTime& now) const
{
    // The time picker starts at 00:00 unless an edited deadline gives its own time.
    if (editing() && m_deadline)
        return *m_deadline;
    // Tomorrow's midnight: now plus 24 hours, cut to its day. An edit with no deadline starts
    // there too.
    return dayrules::day(now.addSecs(24 * 3600));
}

void CountdownDialogState::pick(const QDateTime& picked)
{
    // Drops seconds and milliseconds and stores the result as local time.
    m_deadline = QDateTime(picked.date(), QTime(picked.time().hour(), picked.time().minute()),
                           Qt::LocalTime);
}

QString CountdownDialogState::refusalText() const
{
    return editing() ? QStringLiteral("请输入名称并选择截止时间")
                     : QStringLiteral("请输入名称并选择截止日期");
}

std::optional<PlanEvent> CountdownDialogState::saved() const
{
    // Both the name and the deadline are needed.
    if (title.isEmpty() || !m_deadline)
        return std::nullopt;
    // An edit changes only the title and deadline of the stored countdown.
    if (m_countdown)
        return m_countdown->copyWith({.title = title, .deadline = m_deadline});
    // A new countdown is important and not urgent.
    return PlanEvent({.title = title,
                      .isImportant = true,
                      .isUrgent = false,
                      .isCountdown = true,
                      .deadline = m_deadline});
}

} // namespace records
