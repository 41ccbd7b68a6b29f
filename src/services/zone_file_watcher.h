#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// Tells when the local time zone's file (the one TZ names) gets another zone. The zone is
// changed by putting a new file or symlink in its place, which only its directory shows, or
// by rewriting the file, which only the file shows: both are watched. Its content decides, so
// a rewrite with the same zone or an unrelated change in the directory tells nothing.
class ZoneFileWatcher : public QObject
{
    Q_OBJECT
public:
    explicit ZoneFileWatcher(const QString& zoneFile, QObject* parent = nullptr);

signals:
    void changed();

private:
    void check();
    void watch();

    QString m_file;
    QByteArray m_content;
    QFileSystemWatcher m_watcher;
};
