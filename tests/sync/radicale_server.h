#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

// A Radicale CalDAV server on 127.0.0.1 and a free port, with scratch storage and one user
// ("ada", password "secret" as plain text in its users file). It can be stopped and started
// again on the same port with the same data.
class RadicaleServer
{
public:
    static constexpr const char* kUser = "ada";
    static constexpr const char* kPassword = "secret";

    RadicaleServer();
    ~RadicaleServer();

    // Starts the server and waits until it answers; false with the reason otherwise.
    bool start(QString* error);
    void stop();

    QUrl url() const;
    QString storagePath() const;

private:
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QProcess m_process;
};
