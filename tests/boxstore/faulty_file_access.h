#pragma once

#include "boxstore/file_access.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace boxtest {

// The real file system, except that the Nth operation after arming fails (once, or that one and
// every later one), each the way that operation fails in life: a write stops halfway with
// ENOSPC, a sync reports EIO, an open EACCES, a read EIO or (with shortReads) comes back short.
// Arming may count only one kind of operation. Writes can be held at a gate, so a test can
// queue more work behind a write in progress.
class FaultyFileAccess : public box::FileAccess
{
public:
    enum class Op
    {
        MakeDirectory,
        Open,
        Lock,
        ReadAll,
        Write,
        DataSync,
        Sync,
        Truncate,
        Rename,
        SyncDirectory,
    };
    enum class Mode
    {
        Once,
        FromThenOn,
    };

    void arm(int n, Mode mode = Mode::Once, std::optional<Op> only = {}, bool shortReads = false)
    {
        std::lock_guard lock(m_mutex);
        m_count = 0;
        m_failAt = n;
        m_mode = mode;
        m_only = only;
        m_shortReads = shortReads;
        m_failures = 0;
        m_dataSyncs = 0;
    }
    void disarm() { arm(0); }
    int failures() const { return m_failures; }
    int dataSyncs() const { return m_dataSyncs; }

    // Writes wait at the gate until it opens; waitForHeldWrite() returns once one is waiting.
    void holdWrites()
    {
        std::lock_guard lock(m_mutex);
        m_holding = true;
        m_heldWrites = 0;
    }
    void waitForHeldWrite()
    {
        std::unique_lock lock(m_mutex);
        m_gate.wait(lock, [this] { return m_heldWrites > 0; });
    }
    void releaseWrites()
    {
        {
            std::lock_guard lock(m_mutex);
            m_holding = false;
        }
        m_gate.notify_all();
    }

    bool exists(const QString& path) override { return m_real.exists(path); }
    FileType type(const QString& path) override { return m_real.type(path); }
    int followLinks(const QString& path, QString& target) override
    {
        return m_real.followLinks(path, target);
    }
    int makeDirectory(const QString& path) override
    {
        return failNow(Op::MakeDirectory) ? EIO : m_real.makeDirectory(path);
    }
    int open(const QString& path, OpenMode mode, int& fd) override
    {
        return failNow(Op::Open) ? EACCES : m_real.open(path, mode, fd);
    }
    int close(int fd) override { return m_real.close(fd); }
    int lock(int fd) override { return failNow(Op::Lock) ? EIO : m_real.lock(fd); }
    int readAll(int fd, QByteArray& bytes) override
    {
        if (!failNow(Op::ReadAll))
            return m_real.readAll(fd, bytes);
        if (!m_shortReads)
            return EIO;
        const int e = m_real.readAll(fd, bytes);
        bytes.truncate(bytes.size() / 2);
        return e;
    }
    int write(int fd, qint64 offset, QByteArrayView bytes, qint64& written) override
    {
        {
            std::unique_lock lock(m_mutex);
            ++m_heldWrites;
            m_gate.notify_all();
            m_gate.wait(lock, [this] { return !m_holding; });
        }
        if (!failNow(Op::Write))
            return m_real.write(fd, offset, bytes, written);
        m_real.write(fd, offset, bytes.first(bytes.size() / 2), written);
        return ENOSPC;
    }
    int dataSync(int fd) override
    {
        ++m_dataSyncs;
        return failNow(Op::DataSync) ? EIO : m_real.dataSync(fd);
    }
    int sync(int fd) override { return failNow(Op::Sync) ? EIO : m_real.sync(fd); }
    int truncate(int fd, qint64 length) override
    {
        return failNow(Op::Truncate) ? EIO : m_real.truncate(fd, length);
    }
    int rename(const QString& from, const QString& to) override
    {
        return failNow(Op::Rename) ? EIO : m_real.rename(from, to);
    }
    int syncDirectory(const QString& path) override
    {
        return failNow(Op::SyncDirectory) ? EIO : m_real.syncDirectory(path);
    }
    int remove(const QString& path) override { return m_real.remove(path); }

private:
    bool failNow(Op op)
    {
        std::lock_guard lock(m_mutex);
        if (m_failAt == 0 || (m_only && *m_only != op))
            return false;
        const int n = ++m_count;
        const bool fail = n == m_failAt || (m_mode == Mode::FromThenOn && n > m_failAt);
        if (fail)
            ++m_failures;
        return fail;
    }

    box::PosixFileAccess m_real;
    std::mutex m_mutex;
    std::condition_variable m_gate;
    int m_count = 0;
    int m_failAt = 0;
    Mode m_mode = Mode::Once;
    std::optional<Op> m_only;
    bool m_shortReads = false;
    bool m_holding = false;
    int m_heldWrites = 0;
    std::atomic<int> m_failures{0};
    std::atomic<int> m_dataSyncs{0};
};

} // namespace boxtest
