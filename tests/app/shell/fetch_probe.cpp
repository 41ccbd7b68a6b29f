/*
 * Records, in order, what the app under test fetches: "http:<path>" for each request to a scripted
 * local HTTP server and "file:<name>" for each open of a file in a temporary folder, seen through
 * Linux inotify. Each server reply and each created file is the same one-pixel PNG. A socket
 * notifier drains inotify events into the list as they arrive; fileUrl creates a file on first use
 * and drops the open its own write caused, and clear drains pending events before emptying the
 * list.
 */
#include "fetch_probe.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QUrl>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

QByteArray tinyPng()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// "GET /a.png HTTP/1.1" gives "/a.png".
QString requestPath(const QByteArray& request)
{
    // Takes the request line up to the first CRLF and returns its second space-separated word; a
    // line without one gives an empty path.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    return QString::fromUtf8(words.value(1));
}

void registerType()
{
    qmlRegisterType<FetchProbe>("OrvelleFetchTest", 1, 0, "FetchProbe");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerType)

FetchProbe::FetchProbe(QObject* parent)
    : QObject(parent)
{
    const QByteArray png = tinyPng();
    // Every request gets a 200 with the PNG, whatever the path.
    m_server.setScript([this, png](const QByteArray& request) {
        record(QStringLiteral("http:") + requestPath(request));
        ScriptedResponse response;
        response.head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                        QByteArray::number(png.size()) + "\r\n\r\n";
        response.chunks = {png};
        return response;
    });

    // Non-blocking, so readFileEvents can read until the queue is empty without stalling.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || !m_folder.isValid())
        qFatal("FetchProbe: cannot watch a temporary folder");
    m_inotify = fd;
    // IN_OPEN reports each open of a file inside the folder, with the file's name in the event.
    if (inotify_add_watch(fd, QFile::encodeName(m_folder.path()).constData(), IN_OPEN) < 0)
        qFatal("FetchProbe: inotify_add_watch failed");
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &FetchProbe::readFileEvents);
}

FetchProbe::~FetchProbe()
{
    // The notifier is destroyed before the descriptor it watches is closed.
    m_notifier.reset();
    ::close(m_inotify);
}

QString FetchProbe::httpUrl(const QString& name) const
{
    return m_server.baseUrl().toString() + QLatin1Char('/') + name;
}

QString FetchProbe::fileUrl(const QString& name)
{
    const QString path = m_folder.filePath(name);
    // Written only when missing, so asking again for the same name adds no open of the probe's
    // own.
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(tinyPng()) < 0)
            qFatal("FetchProbe: cannot write %s", qPrintable(path));
        file.close();
        // Writing it opened it; that open is not the app's.
        readFileEvents();
        // Removes just one matching entry, for the single open the write caused.
        m_fetched.removeOne(QStringLiteral("file:") + name);
    }
    return QUrl::fromLocalFile(path).toString();
}

void FetchProbe::clear()
{
    readFileEvents();
    m_fetched.clear();
    emit fetchedChanged();
}

void FetchProbe::record(const QString& entry)
{
    m_fetched.append(entry);
    emit fetchedChanged();
}

void FetchProbe::readFileEvents()
{
    // Aligned so the bytes can be read as inotify_event records.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t size = ::read(m_inotify, buffer, sizeof buffer);
        // With IN_NONBLOCK, read returns -1 once the queue is empty, which ends the loop.
        if (size <= 0)
            return;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Only events with len > 0 carry a file name; the others are skipped.
            if (event->len > 0)
                record(QStringLiteral("file:") + QFile::decodeName(event->name));
            // Each record is the fixed header followed by len bytes of name, so this steps to the
            // next record.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}
