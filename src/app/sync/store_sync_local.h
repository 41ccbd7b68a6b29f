#pragma once

#include "sync/sync_local.h"

#include <functional>

class PlanEventsNotifier;

// The plan store as a sync on a worker thread sees it: each read and write is carried out on
// the store's thread, and the worker waits for it. Writes go through applyChanges, so they are
// written through and published once, and stay out of the undo history.
//
// The store's thread must keep running its event loop until the sync has returned.
class StoreSyncLocal : public SyncLocal
{
public:
    // `applied` runs on the store's thread right after the store published the sync's writes.
    explicit StoreSyncLocal(PlanEventsNotifier& store, std::function<void()> applied = {})
        : m_store(store)
        , m_applied(std::move(applied))
    {}

    QList<PlanEvent> events() const override;
    QString apply(const QList<PlanEvent>& puts, const QStringList& removedIds) override;

private:
    PlanEventsNotifier& m_store;
    std::function<void()> m_applied;
};
