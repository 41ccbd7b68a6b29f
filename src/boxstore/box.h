#pragma once

#include "box_key.h"
#include "key_map.h"
#include "value.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace box {

// One open box: all its entries in memory, in key order, backed by an append-only file.
// Reads are synchronous. A put or remove changes the memory at once and completes later,
// on the thread that owns the box, once its frame is durable in the file (or has failed and
// been rolled back). Writes reach the file in the order they were started.
class Box : public QObject
{
    Q_OBJECT
public:
    // Called once per write with an empty text on success, or the error.
    using Done = std::function<void(const QString& error)>;

    ~Box() override;

    const QString& name() const;
    bool isOpen() const;

    int length() const;
    bool contains(const BoxKey& key) const;
    Value get(const BoxKey& key) const; // a null value when absent
    QList<BoxKey> keys() const;
    QList<Value> values() const;
    // The entries in key order, without a copy; valid until the next write or close.
    const KeyMap<Value>& entries() const;

    // What changed in memory since the last call, for the one holder of a copy of the entries:
    // the keys of puts, removals and undone writes (possibly repeated), or `all` when there were
    // too many to list one by one or every value was read again.
    struct Changes
    {
        bool all = false;
        QList<BoxKey> keys;
    };
    Changes takeChanges();

    void put(const BoxKey& key, const Value& value, Done done = {});
    // Removing a key that is not present writes nothing, but still completes.
    void remove(const BoxKey& key, Done done = {});

    // A put, or without a value a removal.
    struct Write
    {
        BoxKey key;
        std::optional<Value> value;
    };
    // The writes as if started one by one in this order, each completing with `done`; memory
    // takes them in one pass and the file in one sync, so thousands of new keys cost about what
    // one does.
    void writeAll(const QList<Write>& writes, const Done& done = {});

    // Blocks until every write started so far has completed, running their completions.
    // Returns false when one of them failed. For the command line and tests.
    bool flush();

    // Waits for pending writes, releases and deletes the lock file. Later writes fail with
    // "Box has already been closed.".
    void close();

    // Frames in the file that a later frame replaced or deleted (as of the last completed write).
    int obsoleteCount() const;

    // Reads every value in memory again from its encoding, with `change` run in between; for a
    // change of the process's time zone. Date-times read as local time are held as wall-clock
    // readings, which would otherwise keep the old zone's reading and be written back as other
    // instants; this way memory reads as the file does when opened in the new zone. `change`
    // must not use the box.
    void rereadAcross(const std::function<void()>& change);

    // Implementation is private to the store (box_store.cpp and its helpers).
    class Private;

private:
    friend class BoxStore;
    friend class BoxContentSwap;
    explicit Box(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace box
