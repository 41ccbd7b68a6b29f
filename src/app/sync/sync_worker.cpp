#include "sync_worker.h"

#include "boxstore/box_store.h"
#include "sync/sync_connection.h"

#include <QFileInfo>
#include <QThread>

SyncState* SyncWorker::state(bool create, QString* error)
{
    if (m_state)
        return &*m_state;
    const QString name = QString::fromLatin1(SyncState::kBoxName);
    if (!create && !QFileInfo::exists(m_store.boxFilePath(name)))
        return nullptr;
    box::OpenError openError;
    m_box = m_store.openBox(name, &openError);
    if (!m_box) {
        *error = openError.message;
        return nullptr;
    }
    m_state.emplace(m_box);
    return &*m_state;
}

SyncSettings SyncWorker::settings(QString* error)
{
    SyncState* stored = state(false, error);
    return stored ? stored->settings() : SyncSettings{};
}

SyncReport SyncWorker::run(const QString& password)
{
    SyncReport report;
    SyncState* stored = state(false, &report.error);
    if (!stored) {
        if (report.error.isEmpty())
            report.error = QStringLiteral("sync is not set up");
        return report;
    }
    DavClient client(stored->settings().user, password);
    return SyncEngine(client, *stored, m_local).run();
}

std::optional<QList<CalDavTaskList>> SyncWorker::taskLists(const QUrl& server, const QString& user,
                                                           const QString& password, QString* error)
{
    DavClient client(user, password);
    CalDavDiscovery discovery(client, server);
    const auto home = discovery.calendarHome(error);
    return home ? discovery.taskLists(*home, error) : std::nullopt;
}

std::optional<SyncSettings> SyncWorker::save(SyncSettings settings, const QString& password,
                                             QString* error)
{
    if (settings.listUrl.isEmpty()) {
        DavClient client(settings.user, password);
        CalDavDiscovery discovery(client, QUrl(settings.server));
        const auto home = discovery.calendarHome(error);
        const auto list = home ? sync_connection::chooseList(discovery, *home, std::nullopt, error)
                               : std::nullopt;
        if (!list)
            return std::nullopt;
        settings.listUrl = list->url.toString();
        settings.listName = list->name;
    }
    SyncState* stored = state(true, error);
    if (!stored || !sync_connection::store(*stored, settings, error))
        return std::nullopt;
    return settings;
}

void SyncWorker::handBack(QThread* owner)
{
    if (!m_box)
        return;
    m_box->flush();
    m_state.reset();
    m_box->moveToThread(owner);
    m_box = nullptr;
}
