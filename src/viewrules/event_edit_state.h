#pragma once

#include "models/day_rules.h"
#include "models/plan_event.h"
#include "start_end_picks.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The working values of the event edit dialog, taken when it opens, and what saving them
// writes. The board treats a habit's times as per day; the calendar form edits its own times.
class EventEditState
{
public:
    EventEditState(PlanEvent event, const QDateTime& selectedDay, dayrules::HabitTimes form);

    const PlanEvent& event() const { return m_event; }
    // A countdown's pickers offer only a time, on the selected day.
    bool timeOnly() const { return m_event.isCountdown(); }
    // Whether the times are stored as the selected day's plan rather than as the event's own.
    bool timesPerDay() const;

    QString deadlineText() const; // "截止时间: MM-dd HH:mm", or empty
    QString startText() const;
    QString endText() const;

    QDateTime startPickInitial(const QDateTime& now) const;
    QDateTime endPickInitial(const QDateTime& now) const;
    void pickStart(const QDateTime& picked);
    void pickEnd(const QDateTime& picked);

    // The copy that "保存" writes, or nothing while the title is empty.
    std::optional<PlanEvent> saved() const;

    QString title;
    QString location;
    bool isImportant;
    bool isUrgent;
    StartEnd times;

private:
    PlanEvent m_event;
    QDateTime m_selectedDay;
    dayrules::HabitTimes m_form;
};
