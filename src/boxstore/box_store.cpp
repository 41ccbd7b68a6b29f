/*
 * Opens the boxes of one home directory and keeps each box under its lower-cased name. openBox
 * checks the name, returns a box already open, creates the directory, takes the lock file,
 * resolves a link in the box file's place and settles a leftover compaction file. It then reads,
 * scans, type-checks and, if needed, truncates the box file before handing the descriptor and the
 * scanned index to a new Box. LockGuard and FileGuard close the lock and the descriptor on each
 * early return, and give them up to the box only on success.
 */
#include "box_store.h"

#include "box_private.h"
#include "box_snapshot.h"
#include "file_access.h"

#include <QDebug>

#include <cerrno>

namespace box {

namespace {

// Holds the lock file of a box being opened; releases it unless the box takes it over.
class LockGuard
{
public:
    LockGuard(FileAccess& files, const QString& path)
        : m_files(files)
        , m_path(path)
    {}
    // The lock file is removed before its descriptor closes, so it is deleted only while this
    // process still holds the lock.
    ~LockGuard()
    {
        if (m_fd < 0)
            return;
        m_files.remove(m_path);
        m_files.close(m_fd);
    }
    int acquire()
    {
        if (const int e = m_files.open(m_path, FileAccess::OpenMode::WriteTruncated, m_fd); e != 0)
            return e;
        const int e = m_files.lock(m_fd);
        if (e != 0) {
            // Someone else's lock file: leave it where it is.
            m_files.close(m_fd);
            // Resetting m_fd keeps the destructor from removing a lock file this guard never
            // locked.
            m_fd = -1;
        }
        return e;
    }
    // Hands the descriptor over and leaves the guard empty, so its destructor no longer removes or
    // closes anything.
    int release() { return std::exchange(m_fd, -1); }

private:
    FileAccess& m_files;
    QString m_path;
    int m_fd = -1;
};

// Holds the box file's descriptor until the writer takes it over.
struct FileGuard
{
    FileAccess& files;
    int fd = -1;
    ~FileGuard()
    {
        if (fd >= 0)
            files.close(fd);
    }
};

} // namespace

BoxStore::BoxStore(const QString& homeDirectory, std::shared_ptr<FileAccess> files)
    : m_home(normalizedDirectory(homeDirectory))
    , m_files(files ? std::move(files) : std::make_shared<PosixFileAccess>())
{}

BoxStore::~BoxStore() = default;

bool BoxStore::registerAdapter(std::shared_ptr<const TypeAdapter> adapter)
{
    return m_adapters.add(std::move(adapter));
}

Box* BoxStore::box(const QString& name) const
{
    // A box that was closed still sits in m_boxes and is reported here as absent.
    const auto it = m_boxes.find(name.toLower());
    return it != m_boxes.end() && it->second->isOpen() ? it->second.get() : nullptr;
}

Box* BoxStore::openBox(const QString& name, OpenError* error, const TypeAdapter* valueType)
{
    auto fail = [error](OpenError::Kind kind, const QString& message) -> Box* {
        if (error)
            *error = OpenError{kind, message};
        return nullptr;
    };
    BoxFiles files;
    QString invalid;
    if (!boxFiles(m_home, name, files, &invalid))
        return fail(OpenError::Kind::Io, invalid);
    // files.name is already lower-cased, so an open box is found however the caller spelled the
    // name.
    if (Box* open = box(files.name))
        return open;

    FileAccess& fs = *m_files;
    if (const int e = fs.makeDirectory(files.directory); e != 0)
        return fail(OpenError::Kind::Io,
                    fileError(fs, QStringLiteral("create"), files.directory, e));

    // Lock first: the files below belong to whoever holds the lock.
    LockGuard lock(fs, files.lockFile);
    if (const int e = lock.acquire(); e != 0) {
        // The lock is non-blocking, so EWOULDBLOCK means another holder has it; any other failure
        // is an I/O error.
        if (e == EWOULDBLOCK)
            return fail(OpenError::Kind::Locked,
                        QStringLiteral("Box \"%1\" is open in another process (%2 is locked).")
                            .arg(files.name, files.lockFile));
        return fail(OpenError::Kind::Io, fileError(fs, QStringLiteral("lock"), files.lockFile, e));
    }
    // Nothing but a regular file may stand in the box file's place. From here on a link there
    // stands for the file it names: the recovery below and compaction work beside that file, so
    // the link stays a link.
    if (const int e = resolveBoxFile(files, fs); e != 0)
        return fail(OpenError::Kind::Io, fileError(fs, QStringLiteral("open"), files.boxFile, e));

    // A compaction file beside a complete box file is dropped; one standing alone becomes the box
    // file.
    const bool boxExists = fs.exists(files.boxFile);
    if (fs.exists(files.compactionFile)) {
        if (boxExists) {
            // An interrupted compaction: the box file is still complete.
            if (const int e = fs.remove(files.compactionFile); e != 0)
                return fail(OpenError::Kind::Io,
                            fileError(fs, QStringLiteral("delete"), files.compactionFile, e));
        } else {
            qWarning("Restoring compacted file.");
            if (const int e = fs.rename(files.compactionFile, files.boxFile); e != 0)
                return fail(OpenError::Kind::Io,
                            fileError(fs, QStringLiteral("restore"), files.compactionFile, e));
            // The directory sync makes the restoring rename durable; its result is not checked.
            fs.syncDirectory(files.directory);
        }
    }

    FileGuard box{fs};
    if (const int e = fs.open(files.boxFile, FileAccess::OpenMode::ReadWrite, box.fd); e != 0)
        return fail(OpenError::Kind::Io, fileError(fs, QStringLiteral("open"), files.boxFile, e));
    QByteArray bytes;
    if (const int e = fs.readAll(box.fd, bytes); e != 0)
        return fail(OpenError::Kind::Io, fileError(fs, QStringLiteral("read"), files.boxFile, e));

    FrameScan scan = scanFrames(bytes, m_adapters);
    // The bytes are no longer needed once scanned, so they are freed before the rest of the open.
    bytes.clear();
    if (scan.undecodable)
        return fail(OpenError::Kind::Undecodable,
                    QStringLiteral("%1: the frame at offset %2 cannot be decoded: %3")
                        .arg(files.boxFile)
                        .arg(scan.undecodable->offset)
                        .arg(scan.undecodable->reason));
    if (valueType) {
        for (const auto& [key, value] : scan.entries) {
            const auto& object = value.toObject();
            // A value that is not an object, or an object the adapter does not handle, fails the
            // whole open; the offset reported is that of the frame holding the value.
            if (!object || !valueType->handles(*object))
                return fail(OpenError::Kind::WrongType,
                            QStringLiteral("%1: the value at offset %2 is not an object of type %3")
                                .arg(files.boxFile)
                                .arg(scan.liveFrames.at(key).offset)
                                .arg(valueType->typeId()));
        }
    }
    // Cutting the file at goodLength and syncing makes it hold exactly the frames scanned, which
    // is where the writer's end offset says appending starts.
    if (scan.damage) {
        qWarning("Recovering corrupted box.");
        int e = fs.truncate(box.fd, scan.goodLength);
        if (e == 0)
            e = fs.dataSync(box.fd);
        if (e != 0)
            return fail(OpenError::Kind::Io,
                        fileError(fs, QStringLiteral("truncate"), files.boxFile, e));
    }

    // The descriptor moves into the writer state here, so FileGuard no longer closes it.
    BoxWriter::State state{std::exchange(box.fd, -1), scan.goodLength, std::move(scan.liveFrames),
                           scan.obsolete};
    auto d = std::make_unique<Box::Private>(files, m_files, m_adapters, valueType, lock.release(),
                                            std::move(scan.entries), std::move(state));
    std::unique_ptr<Box> opened(new Box(std::move(d)));
    Box* result = opened.get();
    // A box left in the slot is a closed one; it is moved aside rather than destroyed, so pointers
    // callers still hold stay valid.
    std::unique_ptr<Box>& slot = m_boxes[files.name];
    if (slot)
        m_closedBoxes.push_back(std::move(slot));
    slot = std::move(opened);
    return result;
}

QString BoxStore::boxFileName(const QString& name)
{
    return box::boxFileName(name);
}

QString BoxStore::boxFilePath(const QString& name) const
{
    BoxFiles files;
    // A name that boxFiles rejects gives an empty text, with no error reported.
    return boxFiles(m_home, name, files, nullptr) ? files.boxFile : QString();
}

QString BoxStore::lockFilePath(const QString& name) const
{
    BoxFiles files;
    return boxFiles(m_home, name, files, nullptr) ? files.lockFile : QString();
}

QString BoxStore::compactionFilePath(const QString& name) const
{
    BoxFiles files;
    return boxFiles(m_home, name, files, nullptr) ? files.compactionFile : QString();
}

} // namespace box
