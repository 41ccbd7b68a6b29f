#include "file_access.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace box {

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

int lastError()
{
    return errno ? errno : EIO;
}

} // namespace

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool PosixFileAccess::exists(const QString& path)
{
    struct stat st;
    return ::stat(nativePath(path).constData(), &st) == 0;
}

int PosixFileAccess::makeDirectory(const QString& path)
{
    errno = 0;
    if (QDir().mkpath(path))
        return 0;
    return lastError();
}

int PosixFileAccess::open(const QString& path, OpenMode mode, int& fd)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::ReadOnly:
        flags |= O_RDONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= O_RDWR | O_CREAT;
        break;
    case OpenMode::WriteTruncated:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    }
    fd = ::open(nativePath(path).constData(), flags, 0644);
    return fd < 0 ? lastError() : 0;
}

int PosixFileAccess::close(int fd)
{
    return ::close(fd) == 0 ? 0 : lastError();
}

int PosixFileAccess::lock(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return lastError();
    }
    return 0;
}

int PosixFileAccess::readAll(int fd, QByteArray& bytes)
{
    bytes.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return lastError();
    bytes.reserve(qsizetype(st.st_size));
    char chunk[65536];
    qint64 offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (n == 0)
            return 0;
        bytes.append(chunk, n);
        offset += n;
    }
}

int PosixFileAccess::write(int fd, qint64 offset, QByteArrayView bytes, qint64& written)
{
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + written, size_t(bytes.size() - written), offset + written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (n == 0)
            return ENOSPC;
        written += n;
    }
    return 0;
}

int PosixFileAccess::dataSync(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : lastError();
}

int PosixFileAccess::sync(int fd)
{
    return ::fsync(fd) == 0 ? 0 : lastError();
}

int PosixFileAccess::truncate(int fd, qint64 length)
{
    while (::ftruncate(fd, length) != 0) {
        if (errno != EINTR)
            return lastError();
    }
    return 0;
}

int PosixFileAccess::rename(const QString& from, const QString& to)
{
    return ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0 ? 0
                                                                                   : lastError();
}

int PosixFileAccess::syncDirectory(const QString& path)
{
    const int fd = ::open(nativePath(path.isEmpty() ? QStringLiteral("/") : path).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    const int result = ::fsync(fd) == 0 ? 0 : lastError();
    ::close(fd);
    return result;
}

int PosixFileAccess::remove(const QString& path)
{
    return ::unlink(nativePath(path).constData()) == 0 ? 0 : lastError();
}

} // namespace box
