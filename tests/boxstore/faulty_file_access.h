#pragma once

#include "boxstore/file_access.h"

#include <atomic>
#include <cerrno>

namespace boxtest {

// The real file system, except that the Nth operation from arming fails (once, or that one and
// every later one), each in the way that operation fails in life: a write stops halfway with
// ENOSPC, a sync reports EIO, a rename EIO, an open EACCES. Counts every call; thread-safe.
class FaultyFileAccess : public box::FileAccess
{
public:
    enum class Mode
    {
        Once,
        FromThenOn,
    };

    void arm(int n, Mode mode = Mode::Once)
    {
        m_count = 0;
        m_failAt = n;
        m_mode = mode;
        m_failures = 0;
    }
    void disarm() { m_failAt = 0; }
    int failures() const { return m_failures; }
    int operations() const { return m_count; }
    int dataSyncs() const { return m_dataSyncs; }

    bool exists(const QString& path) override { return m_real.exists(path); }
    int makeDirectory(const QString& path) override
    {
        return failNow() ? EIO : m_real.makeDirectory(path);
    }
    int open(const QString& path, OpenMode mode, int& fd) override
    {
        return failNow() ? EACCES : m_real.open(path, mode, fd);
    }
    int close(int fd) override { return m_real.close(fd); }
    int lock(int fd) override { return failNow() ? EIO : m_real.lock(fd); }
    int readAll(int fd, QByteArray& bytes) override
    {
        return failNow() ? EIO : m_real.readAll(fd, bytes);
    }
    int write(int fd, qint64 offset, QByteArrayView bytes, qint64& written) override
    {
        if (!failNow())
            return m_real.write(fd, offset, bytes, written);
        m_real.write(fd, offset, bytes.first(bytes.size() / 2), written);
        return ENOSPC;
    }
    int dataSync(int fd) override
    {
        ++m_dataSyncs;
        return failNow() ? EIO : m_real.dataSync(fd);
    }
    int sync(int fd) override { return failNow() ? EIO : m_real.sync(fd); }
    int truncate(int fd, qint64 length) override
    {
        return failNow() ? EIO : m_real.truncate(fd, length);
    }
    int rename(const QString& from, const QString& to) override
    {
        return failNow() ? EIO : m_real.rename(from, to);
    }
    int syncDirectory(const QString& path) override
    {
        return failNow() ? EIO : m_real.syncDirectory(path);
    }
    int remove(const QString& path) override { return m_real.remove(path); }

private:
    bool failNow()
    {
        const int n = ++m_count;
        const bool fail =
            m_failAt > 0 && (n == m_failAt || (m_mode == Mode::FromThenOn && n > m_failAt));
        if (fail)
            ++m_failures;
        return fail;
    }

    box::PosixFileAccess m_real;
    std::atomic<int> m_count{0};
    std::atomic<int> m_failAt{0};
    std::atomic<Mode> m_mode{Mode::Once};
    std::atomic<int> m_failures{0};
    std::atomic<int> m_dataSyncs{0};
};

} // namespace boxtest
