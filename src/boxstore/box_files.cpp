/*
 * Derives a box's data, lock and compaction paths from a home directory and a box name, and
 * follows links to find the data file.
 */
#include "box_files.h"

#include "file_access.h"

namespace box {

namespace {

const QString kBoxFileExtension = QStringLiteral("data");

} // namespace

QString normalizedDirectory(const QString& directory)
{
    QString d = directory;
    // "/a/b//" becomes "/a/b"; a lone "/" stays.
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

QString boxFileName(const QString& name)
{
    // Lowercased, so names that differ only in case share a file.
    return name.toLower() + QLatin1Char('.') + kBoxFileExtension;
}

bool boxFiles(const QString& home, const QString& name, BoxFiles& files, QString* error)
{
    const QString lower = name.toLower();
    // A box name is a file name, never a path: it must not reach outside the directory.
    if (lower.isEmpty() || lower == QLatin1String(".") || lower == QLatin1String("..") ||
        lower.contains(QLatin1Char('/')) || lower.contains(QChar(0))) {
        if (error)
            *error = QStringLiteral("Invalid box name \"%1\".").arg(name);
        return false;
    }
    files.directory = normalizedDirectory(home);
    files.name = lower;
    // At the root this gives "/tasks.data" and not "//tasks.data".
    const QString base = files.directory == QLatin1String("/") ? QString() : files.directory;
    files.boxFile = base + QLatin1Char('/') + boxFileName(lower);
    files.lockFile = base + QLatin1Char('/') + lower + QStringLiteral(".lock");
    files.compactionFile = files.boxFile + QLatin1Char('c');
    return true;
}

int resolveBoxFile(BoxFiles& files, FileAccess& fileAccess)
{
    const FileAccess::FileType type = fileAccess.type(files.boxFile);
    if (type != FileAccess::FileType::Missing && type != FileAccess::FileType::Regular)
        return kNotRegularFile;
    QString target;
    if (const int e = fileAccess.followLinks(files.boxFile, target); e != 0)
        return e;
    if (target == files.boxFile)
        return 0;
    // Files move to the link target's directory, so the compaction file is written beside the
    // target it is renamed over; the lock file keeps its path in the home directory.
    files.boxFile = target;
    files.compactionFile = target + QLatin1Char('c');
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    files.directory = slash > 0 ? target.left(slash) : QStringLiteral("/");
    return 0;
}

} // namespace box
