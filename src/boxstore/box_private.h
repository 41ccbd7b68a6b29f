#pragma once

#include "box.h"
#include "box_files.h"
#include "box_writer.h"
#include "key_map.h"

#include <deque>
#include <memory>
#include <optional>

namespace box {

class AdapterRegistry;
class FileAccess;
class TypeAdapter;

class Box::Private
{
public:
    // A started write that has not completed yet, with what it needs to be undone.
    struct Pending
    {
        quint64 sequence = 0;
        Done done;
        bool changedMemory = false;
        BoxKey key{0u};
        std::optional<Value> previous; // the key's entry before this write
    };

    Private(BoxFiles files, std::shared_ptr<FileAccess> fileAccess, const AdapterRegistry& adapters,
            const TypeAdapter* valueType, int lockFd, KeyMap<Value> entries,
            BoxWriter::State writerState);

    void start(const QList<Box::Write>& writes, const Done& done);
    // The frame of a put, or of a removal when `value` is null; fails for a value of the wrong
    // type and whatever encodeFrame() refuses.
    bool encode(const BoxKey& key, const Value* value, QByteArray& frame, QString* error) const;
    void completeNow(quint64 sequence, const QString& error);
    void scheduleDelivery();
    bool deliver();
    void undo(const Pending& failed);
    void noteChange(const BoxKey& key);
    void releaseLock(bool deleteLockFile);

    Box* q = nullptr; // set by the box itself
    const BoxFiles files;
    const std::shared_ptr<FileAccess> fileAccess;
    const AdapterRegistry& adapters;
    const TypeAdapter* const valueType;
    int lockFd;
    KeyMap<Value> entries;
    Box::Changes changes;
    std::deque<Pending> pending;
    std::vector<WriteResult> readyResults; // completed without the writer (box closed)
    quint64 nextSequence = 1;
    std::unique_ptr<BoxWriter> writer;
    int obsoleteAtClose = 0;
    bool delivering = false;
    bool failedSinceFlush = false;
};

} // namespace box
