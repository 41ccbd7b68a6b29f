/*
 * Reads a box file without taking its lock, for the command line. readBoxSnapshot resolves the
 * file names and any link, then readOnce checks which of the box file and its compaction file
 * exist, reads the one that opening would use, and scans its frames. When the scan ends in a frame
 * cut off by the end of the file, the whole read is repeated once after a pause, and the second
 * result stands.
 */
#include "box_snapshot.h"

#include "box_files.h"
#include "file_access.h"

#include <chrono>
#include <thread>

namespace box {

namespace {

// Long enough for the owner to finish appending and syncing one frame.
constexpr auto kAppendPause = std::chrono::milliseconds(150);

BoxSnapshot readOnce(const BoxFiles& files, const AdapterRegistry& adapters, FileAccess& fs)
{
    BoxSnapshot snapshot;
    const bool boxExists = fs.exists(files.boxFile);
    const bool compactionExists = fs.exists(files.compactionFile);
    snapshot.leftoverCompactionFile = boxExists && compactionExists;
    // Opening would restore a compaction file that stands without its box file.
    snapshot.fromCompactionFile = !boxExists && compactionExists;
    // With neither file there, the snapshot keeps an empty filePath and an empty scan, not an
    // error.
    if (!boxExists && !compactionExists)
        return snapshot;
    snapshot.filePath = boxExists ? files.boxFile : files.compactionFile;

    int fd = -1;
    QByteArray bytes;
    int e = fs.open(snapshot.filePath, FileAccess::OpenMode::ReadOnly, fd);
    if (e == 0) {
        e = fs.readAll(fd, bytes);
        fs.close(fd);
    }
    if (e != 0) {
        snapshot.readError = fileError(fs, QStringLiteral("read"), snapshot.filePath, e);
        return snapshot;
    }
    snapshot.scan = scanFrames(bytes, adapters);
    return snapshot;
}

} // namespace

BoxSnapshot readBoxSnapshot(const QString& directory, const QString& name,
                            const AdapterRegistry& adapters, FileAccess* fileAccess)
{
    BoxSnapshot snapshot;
    BoxFiles files;
    if (!boxFiles(directory, name, files, &snapshot.readError))
        return snapshot;
    PosixFileAccess posix;
    FileAccess& fs = fileAccess ? *fileAccess : posix;
    if (const int e = resolveBoxFile(files, fs); e != 0) {
        snapshot.readError = fileError(fs, QStringLiteral("read"), files.boxFile, e);
        return snapshot;
    }
    snapshot = readOnce(files, adapters, fs);
    // Only a cut-off tail earns the retry; a checksum mismatch or an undecodable frame is reported
    // from the first read.
    if (snapshot.scan.damageCutOff) {
        std::this_thread::sleep_for(kAppendPause);
        snapshot = readOnce(files, adapters, fs);
    }
    return snapshot;
}

} // namespace box
