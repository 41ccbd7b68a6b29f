#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>

// What every member of `orvelle-cli agenda` is computed from: the store's list in key order,
// the day shown (a local midnight) and today (a local midnight).
struct AgendaDay
{
    const QList<PlanEvent>& events;
    QDateTime day;
    QDateTime today;
};
