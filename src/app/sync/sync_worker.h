#pragma once

#include "store_sync_local.h"
#include "sync/caldav_discovery.h"
#include "sync/sync_engine.h"

#include <atomic>
#include <optional>

class QThread;
namespace box {
class Box;
class BoxStore;
} // namespace box

// The app's sync work, all of it on one worker thread: the "sync_state" box (opened there, and
// only once sync is set up, so a folder that never synced gets no file), discovery of task lists
// and runs of the engine. Every call blocks that thread, never the interface's.
class SyncWorker
{
public:
    SyncWorker(box::BoxStore& store, StoreSyncLocal local)
        : m_store(store)
        , m_local(std::move(local))
    {}

    // The stored settings; default ones when sync was never set up here.
    SyncSettings settings(QString* error);
    SyncReport run(const QString& password, ServerDeletions deletions);
    std::optional<QList<CalDavTaskList>> taskLists(const QUrl& server, const QString& user,
                                                   const QString& password, SyncError* error);
    // Stores the settings, first creating the default task list when they name none.
    std::optional<SyncSettings> save(SyncSettings settings, const QString& password,
                                     SyncError* error);
    // What syncs deleted here, newest first; restore puts one back into the plan (the next sync
    // sends it again) and returns why it could not.
    QList<RemovedEvent> removedEvents();
    QString restore(const QString& eventId);
    // Asks a run under way to end at its next request; set from any thread.
    void requestStop() { m_stop = true; }
    // Waits for the box's writes and gives it to `owner`, which closes it with the others.
    void handBack(QThread* owner);

private:
    SyncState* state(bool create, QString* error);

    box::BoxStore& m_store;
    StoreSyncLocal m_local;
    box::Box* m_box = nullptr;
    std::optional<SyncState> m_state;
    std::atomic_bool m_stop = false;
};
