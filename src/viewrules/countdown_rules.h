#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Countdowns as the records tab lists them: by deadline, with the time left and its colours.
namespace records {

// All countdowns, earliest deadline first; one without a deadline sorts as if due now.
QList<PlanEvent> sortedCountdowns(const QList<PlanEvent>& events, const QDateTime& now);

// "{d} 天", "{h} 小时", "{m} 分钟", or "已过期 {h} 小时" / "已过期 {d} 天".
QString timeLeftText(const QDateTime& deadline, const QDateTime& now);

struct CountdownColors
{
    quint32 card; // ARGB
    quint32 text; // ARGB
};
// The same in both appearances: warmer as the deadline nears, grey once it has passed.
CountdownColors countdownColors(const QDateTime& deadline, const QDateTime& now);

// The add and edit dialogs of a countdown share their rules but for the picker's first day,
// the time the picker starts at, and the refusal text.
class CountdownDialogState
{
public:
    // A new countdown (no deadline yet), or an edit of a stored one.
    explicit CountdownDialogState(std::optional<PlanEvent> countdown = std::nullopt);

    bool editing() const { return m_countdown.has_value(); }
    const std::optional<QDateTime>& deadline() const { return m_deadline; }
    QString deadlineText() const; // "截止: yyyy-MM-dd HH:mm" or "选择截止时间"
    QDateTime firstPickDay(const QDateTime& now) const;
    static QDateTime lastPickDay();
    // The day the date picker shows first, at the time the time picker starts at.
    QDateTime pickInitial(const QDateTime& now) const;
    void pick(const QDateTime& picked);
    QString refusalText() const;
    // The event "添加"/"保存" writes, or nothing while the name or the deadline is missing.
    std::optional<PlanEvent> saved() const;

    QString title;

private:
    std::optional<PlanEvent> m_countdown;
    std::optional<QDateTime> m_deadline;
};

} // namespace records
