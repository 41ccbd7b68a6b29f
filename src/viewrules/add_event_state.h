#pragma once

#include "models/plan_event.h"
#include "start_end_picks.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The add dialog's values: a title, the two flags and an optional start and end, which once
// either is picked are both set.
class AddEventState
{
public:
    QString startText() const; // "开始时间 (可选)" or "开始: MM-dd HH:mm"
    QString endText() const;

    QDateTime startPickInitial(const QDateTime& now) const;
    QDateTime endPickInitial(const QDateTime& now) const;
    void pickStart(const QDateTime& picked);
    void pickEnd(const QDateTime& picked);

    // The new task, or nothing while the title is empty. Without a start it lies on the
    // selected day from 00:00 to 01:00.
    std::optional<PlanEvent> newEvent(const QDateTime& selectedDay) const;

    QString title;
    bool isImportant = false;
    bool isUrgent = false;
    StartEnd times;
};
