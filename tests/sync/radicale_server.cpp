/*
 * Prepares a Radicale instance in a temporary folder at construction, writing a plain-text users
 * file and a config with a fixed port and storage folder, but runs it as a child process only when
 * start is called. start polls until the port accepts connections; stop terminates the process and
 * kills it after 30 seconds, and the destructor calls stop. Because the port and data are fixed at
 * construction, stopping and then starting again reuses both.
 */
#include "radicale_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

quint16 freePort()
{
    // The system picks a free loopback port, which is released on return so that Radicale can bind
    // it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

RadicaleServer::RadicaleServer()
    : m_port(freePort())
{
    writeFile(m_dir.filePath(QStringLiteral("users")),
              QByteArray(kUser) + ':' + QByteArray(kPassword) + '\n');
    const QString config = QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n"
                                          "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\n"
                                          "htpasswd_encryption = plain\n"
                                          "[rights]\ntype = owner_only\n"
                                          "[storage]\nfilesystem_folder = %3\n"
                                          "[logging]\nlevel = warning\n")
                               .arg(m_port)
                               .arg(m_dir.filePath(QStringLiteral("users")), storagePath());
    writeFile(m_dir.filePath(QStringLiteral("config")), config.toUtf8());
    // Radicale's error output goes to the test's own stderr, and its standard output is discarded.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
}

RadicaleServer::~RadicaleServer()
{
    stop();
}

QUrl RadicaleServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

QString RadicaleServer::storagePath() const
{
    return m_dir.filePath(QStringLiteral("collections"));
}

bool RadicaleServer::start(QString* error)
{
    m_process.start(QStringLiteral("radicale"),
                    {QStringLiteral("--config"), m_dir.filePath(QStringLiteral("config"))});
    if (!m_process.waitForStarted(30000)) {
        *error = QStringLiteral("radicale did not start: %1").arg(m_process.errorString());
        return false;
    }
    // Generous: the machine may be loaded.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // An early exit, for example from a bad config, is reported with its exit code instead of
        // waiting out the deadline.
        if (m_process.state() != QProcess::Running) {
            *error = QStringLiteral("radicale exited with %1").arg(m_process.exitCode());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        // Each attempt waits up to 1 second and then pauses 100 ms, until the 60-second deadline
        // passes.
        if (probe.waitForConnected(1000))
            return true;
        QThread::msleep(100);
    }
    *error = QStringLiteral("radicale did not listen on port %1").arg(m_port);
    return false;
}

void RadicaleServer::stop()
{
    // Calling stop before start, or twice, does nothing.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
}
