/*
 * Keeps the start-at-login setting as the autostart desktop entry on disk, with no cached flag.
 * enabled() reads the file on every call: the setting is on while the file exists and has no
 * "Hidden=true" line. setEnabled writes the entry or deletes it, passes the outcome to setError,
 * and emits enabledChanged only when the state read from disk actually flipped. The entry's Exec
 * line is the running executable's path, escaped by execArgument and followed by --hidden.
 */
#include "launch_at_login.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// An Exec argument as the desktop entry format wants it, in its three layers: quoted when it
// holds anything but plain path characters (inside the quotes ", `, $ and \ escaped), % doubled
// as the field-code sign, and all of it escaped as a string value (\ doubled; a tab, line feed
// or carriage return as \t, \n, \r). Nothing for any other control character: a value has no
// way to hold one.
std::optional<QString> execArgument(const QString& argument)
{
    // '%' counts as plain here because the second layer doubles it anyway.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+%-]+$"));
    QString quoted;
    if (plain.match(argument).hasMatch()) {
        quoted = argument;
    } else {
        quoted += u'"';
        for (const QChar c : argument) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        quoted += u'"';
    }
    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case u'%':
            value += QStringLiteral("%%");
            break;
        case u'\\':
            value += QStringLiteral("\\\\");
            break;
        case u'\t':
            value += QStringLiteral("\\t");
            break;
        case u'\n':
            value += QStringLiteral("\\n");
            break;
        case u'\r':
            value += QStringLiteral("\\r");
            break;
        default:
            // Any other C0 control character or DEL makes the whole path unusable.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return std::nullopt;
            value += c;
        }
    }
    return value;
}

bool hiddenEntry(const QString& path)
{
    QFile file(path);
    // An unreadable file counts as not hidden, so enabled() then depends on the file existing.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        // Only an exact "Hidden=true" line, after trimming surrounding whitespace, counts; "Hidden
        // = true" does not.
        if (file.readLine().trimmed() == "Hidden=true")
            return true;
    }
    return false;
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QObject* parent)
    : QObject(parent)
{}

QString LaunchAtLogin::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/orvelle.desktop");
}

std::optional<QByteArray> LaunchAtLogin::entryFor(const QString& program)
{
    const std::optional<QString> exec = execArgument(program);
    if (!exec)
        return std::nullopt;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Orvelle\n"
                          "Comment=Starts Orvelle in the tray so reminders fire\n"
                          "Comment[zh_CN]=在托盘中启动 Orvelle，提醒照常弹出\n"
                          "Exec=%1 --hidden\n"
                          "Icon=orvelle\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(*exec)
        .toUtf8();
}

bool LaunchAtLogin::enabled() const
{
    const QString path = entryPath();
    return QFileInfo(path).isFile() && !hiddenEntry(path);
}

void LaunchAtLogin::setEnabled(bool enabled)
{
    // Read before the change so only a real flip emits enabledChanged; a failed write leaves the
    // state as it was and emits nothing.
    const bool was = this->enabled();
    // An empty string from a successful step clears any earlier error.
    setError(enabled ? write() : remove());
    if (this->enabled() != was)
        emit enabledChanged();
}

QString LaunchAtLogin::write()
{
    const std::optional<QByteArray> entry = entryFor(QCoreApplication::applicationFilePath());
    if (!entry)
        return QStringLiteral("Orvelle 所在的路径含有控制字符，自启动项无法记下这个路径");
    const QString path = entryPath();
    // The autostart folder may not exist yet; mkpath creates any missing parents.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(path).path());
    // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves any
    // earlier entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*entry) < 0 || !file.commit())
        return QStringLiteral("%1：%2").arg(path, file.errorString());
    return {};
}

QString LaunchAtLogin::remove()
{
    QFile file(entryPath());
    // An entry that is already absent counts as success.
    if (file.exists() && !file.remove())
        return QStringLiteral("%1：%2").arg(file.fileName(), file.errorString());
    return {};
}

void LaunchAtLogin::setError(const QString& error)
{
    // Every failure is logged, even a repeat of the same error, but errorChanged fires only when
    // the text changes.
    if (!error.isEmpty())
        qWarning().noquote() << "Start at login:" << error;
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}
