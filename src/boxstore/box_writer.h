#pragma once

#include "box_files.h"
#include "box_key.h"
#include "frame.h"
#include "key_map.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace box {

class FileAccess;

struct WriteOp
{
    quint64 sequence = 0;
    BoxKey key{0u};
    QByteArray frame; // empty: nothing to append
    bool deletion = false;
    QString error; // set when the op failed before reaching the writer
};

struct WriteResult
{
    quint64 sequence = 0;
    QString error; // empty on success
};

// Appends frames to one box file on its own thread so syncs never block the owner. Everything
// queued while a sync runs goes out in the next batch with one sync (group commit), in order.
// Owns the box file's descriptor and its own index of live frames, which compaction uses.
class BoxWriter
{
public:
    struct State
    {
        int fd = -1;
        qint64 end = 0; // end of the last durable frame
        KeyMap<FrameSpan> liveFrames;
        int obsolete = 0;
    };

    // `resultsReady` runs on the writer thread whenever results can be taken.
    BoxWriter(std::shared_ptr<FileAccess> files, BoxFiles names, State state,
              std::function<void()> resultsReady);
    ~BoxWriter(); // finishes the queue, then closes the box file

    // Ops enqueued together go out in one batch.
    void enqueue(std::vector<WriteOp> ops);
    std::vector<WriteResult> takeResults();
    void waitUntilIdle();
    int obsoleteCount() const { return m_obsolete.load(); }

private:
    void run();
    void writeBatch(std::vector<WriteOp>& batch);
    QString append(const QByteArray& bytes);
    void compact();
    QString copyLiveFrames(std::vector<std::pair<FrameSpan*, qint64>>& moves, qint64& length);

    std::shared_ptr<FileAccess> m_files;
    const BoxFiles m_names;
    State m_state;    // writer thread only
    QString m_broken; // set when the file can no longer be trusted to match memory
    std::atomic<int> m_obsolete;
    std::function<void()> m_resultsReady;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<WriteOp> m_queue;
    std::vector<WriteResult> m_results;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace box
