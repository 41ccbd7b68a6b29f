/*
 * Finds or creates a directory for this user's sockets and accepts it only after lstat shows it is
 * a real directory, owned by the effective user, with no group or other permission bits. Every
 * failure gives an empty path and a sentence in *problem.
 */
#include "private_runtime_dir.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat, so that a symlink planted under the expected name is seen as what it is.
QString whyNotPrivate(const QString& path)
{
    struct stat status = {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("%1: %2").arg(path, qt_error_string(errno));
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(path);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a directory").arg(path);
    if (status.st_uid != geteuid())
        return QStringLiteral("%1 belongs to user %2").arg(path).arg(status.st_uid);
    // Any group or other bit fails the check. A directory of mode 0750 is reported as "has mode
    // 750 instead of 700", with the mode printed as three octal digits.
    if ((status.st_mode & 077) != 0)
        return QStringLiteral("%1 has mode %2 instead of 700")
            .arg(path)
            .arg(status.st_mode & 0777, 3, 8, QLatin1Char('0'));
    return {};
}

} // namespace

QString privateRuntimeDirectory(QString* problem)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString directory;
    if (!runtime.isEmpty()) {
        // A relative XDG_RUNTIME_DIR is refused rather than resolved against the working
        // directory.
        if (QDir::isRelativePath(runtime)) {
            *problem = QStringLiteral("XDG_RUNTIME_DIR %1 is not an absolute path").arg(runtime);
            return {};
        }
        directory = QDir::cleanPath(runtime);
    } else {
        // The fallback name carries the effective uid, for example <temp>/orvelle-1000, so each
        // user looks for a different entry. mkdir asks for 0700, and the umask can only remove
        // bits from that.
        directory = QStringLiteral("%1/orvelle-%2").arg(QDir::tempPath()).arg(geteuid());
        // An existing entry is checked below like a new one: another user may have made it.
        if (mkdir(QFile::encodeName(directory).constData(), 0700) != 0 && errno != EEXIST) {
            *problem =
                QStringLiteral("cannot create %1: %2").arg(directory, qt_error_string(errno));
            return {};
        }
    }
    if (QString why = whyNotPrivate(directory); !why.isEmpty()) {
        *problem = why + QStringLiteral(", so it is not private to this user");
        return {};
    }
    return directory;
}
