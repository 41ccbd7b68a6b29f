#include "zone_file_watcher.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Zone files are a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxZoneFileBytes = 1 << 20;

// Empty when the file cannot be read, as while it is being replaced.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray content = file.read(kMaxZoneFileBytes);
    // read() sizes its buffer for the most it may read, and the content is kept for the run.
    content.squeeze();
    return content;
}

} // namespace

ZoneFileWatcher::ZoneFileWatcher(const QString& zoneFile, QObject* parent)
    : QObject(parent)
    , m_file(zoneFile)
    , m_content(contentOf(zoneFile))
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ZoneFileWatcher::check);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ZoneFileWatcher::check);
    m_watcher.addPath(QFileInfo(m_file).absolutePath());
    watch();
}

// A replaced file drops out of the watch list; its successor is watched from here on.
void ZoneFileWatcher::watch()
{
    if (!m_watcher.files().contains(m_file) && QFileInfo::exists(m_file))
        m_watcher.addPath(m_file);
}

void ZoneFileWatcher::check()
{
    watch();
    QByteArray content = contentOf(m_file);
    if (content.isEmpty() || content == m_content)
        return;
    m_content = std::move(content);
    // The file watch may still be on what a replaced symlink pointed to.
    m_watcher.removePath(m_file);
    watch();
    emit changed();
}
