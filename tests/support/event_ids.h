#pragma once

#include "models/plan_event.h"

#include <QStringList>

// The ids of a list of events in its order, so tests compare lists by name.
inline QStringList ids(const QList<PlanEvent>& events)
{
    QStringList out;
    for (const PlanEvent& e : events)
        out.append(e.id());
    return out;
}
