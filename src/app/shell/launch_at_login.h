#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The setting "登录时启动": an XDG autostart entry that starts Orvelle hidden in the tray at
// login, so reminders fire without the window. The entry itself is the setting: it is on while
// $XDG_CONFIG_HOME/autostart/orvelle.desktop exists and is not hidden.
class LaunchAtLogin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // Why the last change failed, in Chinese; empty after a change that worked.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    explicit LaunchAtLogin(QObject* parent = nullptr);

    bool enabled() const;
    void setEnabled(bool enabled);
    const QString& error() const { return m_error; }

    static QString entryPath();
    // The entry that starts `program` hidden; nothing when its path holds a control character
    // other than a tab or a line break, which an entry cannot carry.
    static std::optional<QByteArray> entryFor(const QString& program);

signals:
    void enabledChanged();
    void errorChanged();

private:
    QString write();
    QString remove();
    void setError(const QString& error);

    QString m_error;
};
