/*
 * Implements the file-access seam on POSIX calls and builds the error texts the store reports.
 * Each PosixFileAccess method returns 0 or an errno, with kNotRegularFile standing for anything in
 * a file's place that is not a regular file. open enforces that for each descriptor it hands out,
 * and followLinks resolves a chain of symbolic links to the path that open will reach. fileError
 * and errorText turn those numbers into messages naming the operation and the path.
 */
#include "file_access.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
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
    // Falls back to EIO when errno is 0, so a failure is never reported as success.
    return errno ? errno : EIO;
}

// Links in a chain before following gives up, as the kernel's own limit.
constexpr int kMaxLinks = 40;

QString typeName(FileAccess::FileType type)
{
    using Type = FileAccess::FileType;
    switch (type) {
    case Type::Directory:
        return QStringLiteral("a directory");
    case Type::Fifo:
        return QStringLiteral("a FIFO (named pipe)");
    case Type::Socket:
        return QStringLiteral("a socket");
    case Type::CharacterDevice:
        return QStringLiteral("a character device");
    case Type::BlockDevice:
        return QStringLiteral("a block device");
    default:
        return QStringLiteral("something other than a regular file");
    }
}

// The path with its directory as the kernel resolves it (no "..", no links), when that exists.
// Resolving ".." by text would be wrong where a directory on the way is itself a link.
QByteArray withCanonicalDirectory(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A path directly under the root, such as "/x.data", has its slash at index 0 and resolves
    // against "/".
    const QByteArray directory = slash > 0 ? path.left(slash) : QByteArray("/");
    char resolved[PATH_MAX];
    // An unresolvable directory leaves the path as given.
    if (::realpath(directory.constData(), resolved) == nullptr)
        return path;
    const QByteArray canonical(resolved);
    // The root is dropped because path.mid(slash) starts at the slash: "/" and "/x.data" give
    // "/x.data", not "//x.data".
    return (canonical == "/" ? QByteArray() : canonical) + path.mid(slash);
}

} // namespace

QString errorText(int error)
{
    if (error == kNotRegularFile)
        return QStringLiteral("not a regular file");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fileError(FileAccess& fileAccess, const QString& what, const QString& path, int error)
{
    // For kNotRegularFile the path is checked again to say what stands there, as in "Cannot open
    // /b/x.data: it is a directory, not a regular file".
    const QString reason =
        error == kNotRegularFile
            ? QStringLiteral("it is %1, not a regular file").arg(typeName(fileAccess.type(path)))
            : errorText(error);
    return QStringLiteral("Cannot %1 %2: %3").arg(what, path, reason);
}

bool PosixFileAccess::exists(const QString& path)
{
    struct stat st;
    // stat follows links, so a link whose target is missing counts as absent.
    return ::stat(nativePath(path).constData(), &st) == 0;
}

FileAccess::FileType PosixFileAccess::type(const QString& path)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        return FileType::Missing;
    switch (st.st_mode & S_IFMT) {
    case S_IFREG:
        return FileType::Regular;
    case S_IFDIR:
        return FileType::Directory;
    case S_IFIFO:
        return FileType::Fifo;
    case S_IFSOCK:
        return FileType::Socket;
    case S_IFCHR:
        return FileType::CharacterDevice;
    case S_IFBLK:
        return FileType::BlockDevice;
    default:
        return FileType::Other;
    }
}

int PosixFileAccess::followLinks(const QString& path, QString& target)
{
    QByteArray current = nativePath(path);
    // links counts the links followed so far; once 41 readlink calls have succeeded, the chain is
    // taken as a loop and ELOOP is returned.
    for (int links = 0; links <= kMaxLinks; ++links) {
        QByteArray next(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), next.data(), size_t(next.size()));
        if (n < 0) {
            // EINVAL: no link. ENOENT: nothing there yet, where the box file is then created.
            if (errno != EINVAL && errno != ENOENT)
                return lastError();
            // A path that was no link is returned as given; the end of a chain gets a canonical
            // directory, since the chain may have passed through linked directories or "..".
            target = QFile::decodeName(links == 0 ? current : withCanonicalDirectory(current));
            return 0;
        }
        // readlink does not terminate the text, so the buffer is cut to the n bytes it wrote.
        next.truncate(n);
        // A relative target is relative to the link's own directory.
        if (!next.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            if (slash >= 0)
                next.prepend(current.left(slash + 1));
        }
        current = next;
    }
    return ELOOP;
}

int PosixFileAccess::makeDirectory(const QString& path)
{
    // errno is cleared first because mkpath reports failure only as false; lastError then gives
    // EIO when nothing set errno.
    errno = 0;
    if (QDir().mkpath(path))
        return 0;
    return lastError();
}

int PosixFileAccess::open(const QString& path, OpenMode mode, int& fd)
{
    // Non-blocking, so a FIFO cannot hold the open; regular files ignore it.
    int flags = O_CLOEXEC | O_NONBLOCK;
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
    if (fd < 0) {
        // Opening a directory for writing, or a FIFO with no reader, fails before fstat could.
        const int e = lastError();
        return e == EISDIR || e == ENXIO ? kNotRegularFile : e;
    }
    struct stat st;
    // fstat checks what was actually opened, which catches a device that open accepted.
    const int e = ::fstat(fd, &st) != 0 ? lastError() : S_ISREG(st.st_mode) ? 0 : kNotRegularFile;
    if (e != 0) {
        ::close(fd);
        fd = -1;
    }
    return e;
}

int PosixFileAccess::close(int fd)
{
    return ::close(fd) == 0 ? 0 : lastError();
}

int PosixFileAccess::lock(int fd)
{
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; only an
    // interrupted call is retried.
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
    // The size only reserves the buffer; reading goes on until pread returns 0, so a file that
    // grows meanwhile is read to its new end.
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
        // A pwrite that writes nothing would loop forever, so it is reported as a full disk.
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
    // An empty directory name stands for the root.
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
