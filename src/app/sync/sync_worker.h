#pragma once

#include "store_sync_local.h"
#include "sync/caldav_discovery.h"
#include "sync/sync_engine.h"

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
    SyncReport run(const QString& password);
    std::optional<QList<CalDavTaskList>> taskLists(const QUrl& server, const QString& user,
                                                   const QString& password, QString* error);
    // Stores the settings, first creating the default task list when they name none.
    std::optional<SyncSettings> save(SyncSettings settings, const QString& password,
                                     QString* error);
    // Waits for the box's writes and gives it to `owner`, which closes it with the others.
    void handBack(QThread* owner);

private:
    SyncState* state(bool create, QString* error);

    box::BoxStore& m_store;
    StoreSyncLocal m_local;
    box::Box* m_box = nullptr;
    std::optional<SyncState> m_state;
};
