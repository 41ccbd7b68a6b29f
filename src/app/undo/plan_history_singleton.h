#pragma once

#include "provider_singletons.h"
#include "providers/plan_history.h"

// The undo history of ProviderScope::current() as the singleton PlanHistory.
struct PlanHistorySingleton : ProviderSingleton<PlanHistory, &ProviderScope::planHistory>
{
    Q_GADGET
    QML_FOREIGN(PlanHistory)
    QML_NAMED_ELEMENT(PlanHistory)
    QML_SINGLETON
};
