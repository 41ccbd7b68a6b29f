/*
 * Carries out the sync jobs on the worker thread around one lazily opened sync state box. state()
 * opens and caches the box. settings, run, removedEvents and restore use it only when its file
 * exists, while save creates it once a task list is known. Each network job builds its own HTTP
 * transport from the given user and password, and handBack returns the box to its owner thread.
 */
#include "sync_worker.h"

#include "boxstore/box_store.h"
#include "sync/http_dav_transport.h"
#include "sync/sync_connection.h"

#include <QFileInfo>
#include <QThread>

// Returns the cached state once the box is opened. With create false and no box file, it returns
// null and leaves `error` untouched, so an empty error means the box file does not exist; an open
// failure fills `error`.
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

SyncReport SyncWorker::run(const QString& password, ServerDeletions deletions)
{
    SyncReport report;
    QString openError;
    SyncState* stored = state(false, &openError);
    if (!stored) {
        // An empty error means there is no box file (NotSetUp); any text means opening failed.
        report.error = openError.isEmpty() ? SyncError{.problem = SyncProblem::NotSetUp}
                                           : SyncError{.problem = SyncProblem::StateWriteFailed,
                                                       .step = SyncStep::Recording,
                                                       .detail = openError};
        return report;
    }
    HttpDavTransport transport(stored->settings().user, password);
    // The engine gets a pointer to m_stop, so requestStop from another thread reaches a run under
    // way.
    return SyncEngine(transport, *stored, m_local, {.serverDeletions = deletions, .stop = &m_stop})
        .run();
}

std::optional<QList<CalDavTaskList>> SyncWorker::taskLists(const QUrl& server, const QString& user,
                                                           const QString& password,
                                                           SyncError* error)
{
    HttpDavTransport transport(user, password);
    DavClient client(transport, server);
    CalDavDiscovery discovery(client);
    const auto home = discovery.calendarHome(error);
    // If either step fails, it fills `error` and no lists are returned.
    return home ? discovery.taskLists(*home, error) : std::nullopt;
}

std::optional<SyncSettings> SyncWorker::save(SyncSettings settings, const QString& password,
                                             SyncError* error)
{
    // Without a list URL, the list is chosen on the server before anything is stored; a failure
    // there returns with `error` filled.
    if (settings.listUrl.isEmpty()) {
        HttpDavTransport transport(settings.user, password);
        DavClient client(transport, QUrl(settings.server));
        CalDavDiscovery discovery(client);
        const auto home = discovery.calendarHome(error);
        const auto list = home ? sync_connection::chooseList(discovery, *home, std::nullopt, error)
                               : std::nullopt;
        if (!list)
            return std::nullopt;
        settings.listUrl = list->url.toString();
        settings.listName = list->name;
    }
    QString openError;
    // The box is created only here, after any discovery has succeeded, so a failed connection
    // leaves no file.
    SyncState* stored = state(true, &openError);
    if (!stored) {
        *error = {.problem = SyncProblem::StateWriteFailed,
                  .step = SyncStep::Recording,
                  .detail = openError};
        return std::nullopt;
    }
    if (!sync_connection::store(*stored, settings, error))
        return std::nullopt;
    return settings;
}

QList<RemovedEvent> SyncWorker::removedEvents()
{
    QString ignored;
    SyncState* stored = state(false, &ignored);
    return stored ? stored->removedEvents() : QList<RemovedEvent>();
}

QString SyncWorker::restore(const QString& eventId)
{
    QString error;
    SyncState* stored = state(false, &error);
    if (!stored)
        return error;
    // The plan is written first and the entry forgotten only after, so a failed write keeps the
    // event restorable. An id with no entry gives an empty string.
    for (const RemovedEvent& removed : stored->removedEvents()) {
        if (removed.event.id() != eventId)
            continue;
        error = m_local.apply({removed.event}, {});
        if (!error.isEmpty())
            return error;
        stored->forgetRemoved(eventId);
        stored->flush(&error);
        return error;
    }
    return {};
}

void SyncWorker::handBack(QThread* owner)
{
    if (!m_box)
        return;
    // Flushes the box and drops the SyncState before moving the box, then clears m_box, so a later
    // state() opens the box anew.
    m_box->flush();
    m_state.reset();
    m_box->moveToThread(owner);
    m_box = nullptr;
}
