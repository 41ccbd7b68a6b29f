#pragma once

#include "support/scripted_http_server.h"

#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Notices the app reaching for a resource: an HTTP server on 127.0.0.1 that records every
// request, and a folder of small PNG files whose opening is watched (inotify). `fetched` lists
// both, as "http:<path>" and "file:<name>", in the order they happened.
class FetchProbe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList fetched READ fetched NOTIFY fetchedChanged)
public:
    explicit FetchProbe(QObject* parent = nullptr);
    ~FetchProbe() override;

    QStringList fetched() const { return m_fetched; }

    // A URL on the server for `name`; the server answers every path with a 1×1 PNG.
    Q_INVOKABLE QString httpUrl(const QString& name) const;
    // A file: URL of a 1×1 PNG in the watched folder, made on first use so that opening it
    // would succeed and be seen.
    Q_INVOKABLE QString fileUrl(const QString& name);
    // Forgets what was fetched so far.
    Q_INVOKABLE void clear();

signals:
    void fetchedChanged();

private:
    void record(const QString& entry);
    void readFileEvents();

    ScriptedHttpServer m_server;
    QTemporaryDir m_folder;
    int m_inotify = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QStringList m_fetched;
};
