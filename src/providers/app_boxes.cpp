#include "app_boxes.h"

#include "models/plan_event.g.h"

bool AppBoxes::open(const QString& documentsDirectory, box::OpenError* error,
                    std::shared_ptr<box::FileAccess> files)
{
    store = std::make_unique<box::BoxStore>(documentsDirectory, std::move(files));
    auto adapter = std::make_shared<PlanEventAdapter>();
    store->registerAdapter(adapter);
    planEvents = store->openBox(QString::fromLatin1(kPlanEvents), error, adapter.get());
    if (!planEvents)
        return false;
    settings = store->openBox(QString::fromLatin1(kSettings), error);
    return settings != nullptr;
}
