/*
 * Writes and installs the new content of a box file through its compaction file, removing the
 * compaction file whenever a step fails.
 */
#include "compaction_file.h"

#include "box_files.h"
#include "file_access.h"

namespace box {

QString writeCompactionFile(FileAccess& files, const BoxFiles& names, QByteArrayView bytes)
{
    int fd = -1;
    int e = files.open(names.compactionFile, FileAccess::OpenMode::WriteTruncated, fd);
    if (e != 0)
        return QStringLiteral("cannot create %1: %2").arg(names.compactionFile, errorText(e));
    qint64 written = 0;
    e = files.write(fd, 0, bytes, written);
    if (e == 0)
        e = files.sync(fd);
    const int closed = files.close(fd);
    // A failed close counts as a failure only when writing and syncing succeeded, so the first
    // error is the one reported.
    if (e == 0)
        e = closed;
    if (e != 0) {
        files.remove(names.compactionFile);
        return QStringLiteral("cannot write %1: %2").arg(names.compactionFile, errorText(e));
    }
    return {};
}

QString renameCompactionFile(FileAccess& files, const BoxFiles& names)
{
    if (const int e = files.rename(names.compactionFile, names.boxFile); e != 0) {
        files.remove(names.compactionFile);
        return QStringLiteral("cannot rename %1: %2").arg(names.compactionFile, errorText(e));
    }
    return {};
}

} // namespace box
