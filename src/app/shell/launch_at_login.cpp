#include "launch_at_login.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// An Exec argument as the desktop entry format wants it: quoted when it holds anything but
// plain path characters; inside quotes ", `, $ and \ are escaped, and every \ is doubled once
// more because the value is itself an escaped string. % is the field-code sign.
QString execArgument(QString argument)
{
    argument.replace(u'%', QStringLiteral("%%"));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+%-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += QStringLiteral("\\\\");
        else if (c == u'\\')
            quoted += QStringLiteral("\\\\\\");
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

bool hiddenEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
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

QByteArray LaunchAtLogin::entryFor(const QString& program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Orvelle\n"
                          "Comment=Starts Orvelle in the tray so reminders fire\n"
                          "Comment[zh_CN]=在托盘中启动 Orvelle，提醒照常弹出\n"
                          "Exec=%1 --hidden\n"
                          "Icon=orvelle\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(program))
        .toUtf8();
}

bool LaunchAtLogin::enabled() const
{
    const QString path = entryPath();
    return QFileInfo(path).isFile() && !hiddenEntry(path);
}

void LaunchAtLogin::setEnabled(bool enabled)
{
    const bool was = this->enabled();
    setError(enabled ? write() : remove());
    if (this->enabled() != was)
        emit enabledChanged();
}

QString LaunchAtLogin::write()
{
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("cannot create the folder %1").arg(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(entryFor(QCoreApplication::applicationFilePath())) < 0 || !file.commit())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}

QString LaunchAtLogin::remove()
{
    QFile file(entryPath());
    if (file.exists() && !file.remove())
        return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return {};
}

void LaunchAtLogin::setError(const QString& error)
{
    if (!error.isEmpty())
        qWarning().noquote() << "Start at login:" << error;
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}
