#include "box_files.h"

namespace box {

namespace {

const QString kBoxFileExtension = QStringLiteral("data");

} // namespace

QString normalizedDirectory(const QString& directory)
{
    QString d = directory;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

QString boxFileName(const QString& name)
{
    return name.toLower() + QLatin1Char('.') + kBoxFileExtension;
}

bool boxFiles(const QString& directory, const QString& name, BoxFiles& files, QString* error)
{
    const QString lower = name.toLower();
    // A box name is a file name, never a path: it must not reach outside the directory.
    if (lower.isEmpty() || lower == QLatin1String(".") || lower == QLatin1String("..") ||
        lower.contains(QLatin1Char('/')) || lower.contains(QChar(0))) {
        if (error)
            *error = QStringLiteral("Invalid box name \"%1\".").arg(name);
        return false;
    }
    files.directory = normalizedDirectory(directory);
    files.name = lower;
    const QString base = files.directory == QLatin1String("/") ? QString() : files.directory;
    files.boxFile = base + QLatin1Char('/') + boxFileName(lower);
    files.lockFile = base + QLatin1Char('/') + lower + QStringLiteral(".lock");
    files.compactionFile = files.boxFile + QLatin1Char('c');
    return true;
}

} // namespace box
