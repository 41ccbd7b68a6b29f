#pragma once

#include "models/plan_event.h"

#include <QList>
#include <QStringList>

namespace box {
class Box;
}

// The plan as a sync sees it: every event, and one set of writes of what came from the server.
class SyncLocal
{
public:
    virtual ~SyncLocal() = default;
    virtual QList<PlanEvent> events() const = 0;
    // Empty when the writes are durable, else why not.
    virtual QString apply(const QList<PlanEvent>& puts, const QStringList& removedIds) = 0;
};

// The plan events box itself, for the command line and tests (the app has no other writer).
class BoxSyncLocal : public SyncLocal
{
public:
    explicit BoxSyncLocal(box::Box* planEvents)
        : m_box(planEvents)
    {}
    QList<PlanEvent> events() const override;
    QString apply(const QList<PlanEvent>& puts, const QStringList& removedIds) override;

private:
    box::Box* m_box;
};
