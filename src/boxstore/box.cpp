/*
 * Implements Box over Box::Private. Each write changes memory as it starts, while BoxWriter
 * appends encoded frames to the file and hands back results. deliver() runs those results in start
 * order, on the box's thread, through a queued call. Every started write gets a sequence number
 * and a Pending record holding the value it replaced, so a failed write can be rolled back; the
 * keys it touches collect in `changes` for takeChanges. flush and close block on the writer. close
 * also collects late results and releases and deletes the lock, then nulls the writer, and each
 * later write checks for that and fails at once.
 */
#include "box.h"

#include "box_private.h"
#include "file_access.h"
#include "type_adapter.h"

#include <QMetaObject>

#include <algorithm>
#include <map>

namespace box {

namespace {

const QString kClosedError = QStringLiteral("Box has already been closed.");

} // namespace

Box::Private::Private(BoxFiles files, std::shared_ptr<FileAccess> fileAccess,
                      const AdapterRegistry& adapters, const TypeAdapter* valueType, int lockFd,
                      KeyMap<Value> entries, BoxWriter::State writerState)
    : files(std::move(files))
    , fileAccess(std::move(fileAccess))
    , adapters(adapters)
    , valueType(valueType)
    , lockFd(lockFd)
    , entries(std::move(entries))
    , writer(std::make_unique<BoxWriter>(this->fileAccess, this->files, std::move(writerState),
                                         [this] { scheduleDelivery(); }))
{}

void Box::Private::start(const QList<Box::Write>& writes, const Done& done)
{
    std::vector<WriteOp> ops;
    ops.reserve(size_t(writes.size()));
    std::vector<KeyMap<Value>::Change> memory;
    memory.reserve(size_t(writes.size()));
    // What earlier writes of this batch left under their keys, which memory does not show yet.
    std::map<BoxKey, std::optional<Value>> batchState;
    for (const Box::Write& write : writes) {
        // A failing write takes a sequence number too, so the queue of pending writes matches the
        // results one for one.
        const quint64 sequence = nextSequence++;
        pending.push_back({sequence, done, false, write.key, {}});
        if (!writer) {
            // It completes through readyResults, still behind every earlier write.
            completeNow(sequence, kClosedError);
            continue;
        }
        WriteOp& op = ops.emplace_back(WriteOp{sequence, write.key, {}, !write.value, {}});
        // Looks at the batch's earlier writes before memory, because memory takes the batch only
        // after the loop.
        std::optional<Value> present;
        if (const auto written = batchState.find(write.key); written != batchState.end())
            present = written->second;
        else if (const auto entry = entries.find(write.key); entry != entries.end())
            present = entry->second;
        // The op stays queued with an empty frame, so the removal completes in its turn while
        // memory stays as it is.
        if (op.deletion && !present)
            continue; // nothing to write, but it completes in order
        // On failure the op keeps its error and still goes to the writer, which reports it in
        // order; changedMemory stays false, so there is nothing to undo.
        if (encode(write.key, write.value ? &*write.value : nullptr, op.frame, &op.error)) {
            Pending& p = pending.back();
            p.changedMemory = true;
            p.previous = std::move(present);
            batchState.insert_or_assign(write.key, write.value);
            memory.push_back({write.key, write.value});
            noteChange(write.key);
        }
    }
    entries.apply(std::move(memory));
    if (writer && !ops.empty())
        writer->enqueue(std::move(ops));
}

bool Box::Private::encode(const BoxKey& key, const Value* value, QByteArray& frame,
                          QString* error) const
{
    // Only a put is checked: a removal passes a null value.
    if (value && valueType &&
        !(value->kind() == Value::Kind::Object && value->toObject() &&
          valueType->handles(*value->toObject()))) {
        *error = QStringLiteral("Box \"%1\" holds only objects of type %2.")
                     .arg(files.name)
                     .arg(valueType->typeId());
        return false;
    }
    return encodeFrame(key, value, adapters, frame, error);
}

void Box::Private::completeNow(quint64 sequence, const QString& error)
{
    readyResults.push_back({sequence, error});
    scheduleDelivery();
}

void Box::Private::scheduleDelivery()
{
    QMetaObject::invokeMethod(
        q, [this] { deliver(); }, Qt::QueuedConnection);
}

// Runs completions in the order the writes started. A failed write is undone so that memory
// equals the durable state plus the writes still pending.
bool Box::Private::deliver()
{
    // Keeps a completion that calls flush or close from delivering results out of order by running
    // deliver inside itself.
    if (delivering)
        return true;
    delivering = true;
    bool allOk = true;
    // Loops because completions may start writes whose results arrive while delivering.
    for (;;) {
        std::vector<WriteResult> results =
            writer ? writer->takeResults() : std::vector<WriteResult>{};
        results.insert(results.end(), readyResults.begin(), readyResults.end());
        readyResults.clear();
        if (results.empty())
            break;
        for (const WriteResult& result : results) {
            // Results must come in sequence order, each matching the oldest pending write.
            Q_ASSERT(!pending.empty() && pending.front().sequence == result.sequence);
            Pending done = std::move(pending.front());
            pending.pop_front();
            if (!result.error.isEmpty()) {
                allOk = false;
                failedSinceFlush = true;
                if (done.changedMemory)
                    undo(done);
            }
            if (done.done)
                done.done(result.error);
        }
    }
    delivering = false;
    return allOk;
}

void Box::Private::undo(const Pending& failed)
{
    // A later pending write of the same key stays applied; it now undoes to what this one did.
    for (Pending& later : pending) {
        if (later.changedMemory && later.key == failed.key) {
            // With writes A and then B to key k, and x held before A: if A fails, B stays in
            // memory and now undoes to x.
            later.previous = failed.previous;
            return;
        }
    }
    // With no later write of the key, the value before this write comes back, or the key goes if
    // it was absent.
    if (failed.previous)
        entries.insert_or_assign(failed.key, *failed.previous);
    else
        entries.erase(failed.key);
    noteChange(failed.key);
}

void Box::Private::noteChange(const BoxKey& key)
{
    if (changes.all)
        return;
    // Past this many, reading every entry again costs less than finding each listed key.
    const qsizetype most = std::max(qsizetype(64), qsizetype(entries.size() / 16));
    if (changes.keys.size() >= most) {
        changes.all = true;
        changes.keys.clear();
        return;
    }
    changes.keys.append(key);
}

void Box::Private::releaseLock(bool deleteLockFile)
{
    // A negative descriptor means the lock is already released, so a second call does nothing.
    if (lockFd < 0)
        return;
    // Deleted while still locked, so no other process can lock the file we are about to drop.
    if (deleteLockFile)
        fileAccess->remove(files.lockFile);
    fileAccess->close(lockFd);
    lockFd = -1;
}

Box::Box(std::unique_ptr<Private> d)
    : d(std::move(d))
{
    this->d->q = this;
}

Box::~Box()
{
    // Pending writes still reach the file; their completions are dropped with the box.
    d->writer.reset();
    // The lock file stays on disk here, unlike in close().
    d->releaseLock(false);
}

const QString& Box::name() const
{
    return d->files.name;
}

bool Box::isOpen() const
{
    return d->writer != nullptr;
}

int Box::length() const
{
    return int(d->entries.size());
}

bool Box::contains(const BoxKey& key) const
{
    return d->entries.count(key) != 0;
}

Value Box::get(const BoxKey& key) const
{
    const auto it = d->entries.find(key);
    return it == d->entries.end() ? Value() : it->second;
}

QList<BoxKey> Box::keys() const
{
    QList<BoxKey> keys;
    keys.reserve(qsizetype(d->entries.size()));
    for (const auto& entry : d->entries)
        keys.append(entry.first);
    return keys;
}

QList<Value> Box::values() const
{
    QList<Value> values;
    values.reserve(qsizetype(d->entries.size()));
    for (const auto& entry : d->entries)
        values.append(entry.second);
    return values;
}

const KeyMap<Value>& Box::entries() const
{
    return d->entries;
}

Box::Changes Box::takeChanges()
{
    // Leaves the record empty for the next call.
    return std::exchange(d->changes, {});
}

void Box::rereadAcross(const std::function<void()>& change)
{
    // Every value is replaced, so only `all` can describe the change.
    d->changes = {true, {}};
    std::vector<std::pair<Value*, QByteArray>> encoded;
    encoded.reserve(d->entries.size());
    // Keeps a pointer to each value beside its encoding; a value that fails to encode is left as
    // it is.
    const auto encode = [&](Value& value) {
        ValueWriter writer(&d->adapters);
        writer.writeValue(value);
        if (writer.ok())
            encoded.emplace_back(&value, writer.take());
    };
    for (auto& entry : d->entries)
        encode(entry.second);
    // What a failed write would restore.
    for (Private::Pending& write : d->pending) {
        if (write.previous)
            encode(*write.previous);
    }
    change();
    for (auto& [value, bytes] : encoded) {
        ValueReader reader(bytes.constData(), bytes.size(), &d->adapters);
        Value read = reader.readValue();
        // A value that fails to read back keeps its old contents.
        if (reader.ok())
            *value = std::move(read);
    }
}

void Box::put(const BoxKey& key, const Value& value, Done done)
{
    // put and remove are each a batch of one write.
    d->start({{key, value}}, done);
}

void Box::remove(const BoxKey& key, Done done)
{
    d->start({{key, std::nullopt}}, done);
}

void Box::writeAll(const QList<Write>& writes, const Done& done)
{
    d->start(writes, done);
}

bool Box::flush()
{
    if (d->writer)
        d->writer->waitUntilIdle();
    // Runs even without a writer, to deliver the failures of writes started after close.
    d->deliver();
    // Reports failures since the last flush and clears the flag for the next one.
    return !std::exchange(d->failedSinceFlush, false);
}

void Box::close()
{
    if (!d->writer)
        return;
    flush();
    // Completions may have started more writes: let them finish, and deliver their results last.
    d->writer->waitUntilIdle();
    for (WriteResult& result : d->writer->takeResults())
        d->readyResults.push_back(std::move(result));
    // Saved before the writer is destroyed, for obsoleteCount() after close.
    d->obsoleteAtClose = d->writer->obsoleteCount();
    d->writer.reset();
    d->releaseLock(true);
    d->deliver();
}

int Box::obsoleteCount() const
{
    return d->writer ? d->writer->obsoleteCount() : d->obsoleteAtClose;
}

} // namespace box
