/*
 * Runs task sync on a separate "sync" thread and exposes its settings, status, task lists and
 * removed events to QML. The SyncWorker is used only through onWorker, which posts a job to
 * m_onThread on that thread. The result is posted back and dropped if this object is gone or
 * closing. The scheduler gets a monotonic clock, a callback that arms m_timer and a callback that
 * starts a run, and finishRun tells it how each run went. Store publishes count as local changes
 * unless the sync itself caused them. The instance registered with setCurrent is the one create
 * hands to QML.
 */
#include "app_sync.h"

#include "providers/plan_provider.h"
#include "sync/sync_connection.h"
#include "sync/sync_password.h"
#include "sync_status.h"
#include "sync_worker.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJSEngine>
#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace {

// setCurrent sets this, and the destructor clears it only while it still points at the object
// being destroyed.
AppSync* g_current = nullptr;

qint64 monotonicNow()
{
    // The timer starts on the first call. Later values are milliseconds since then and are
    // unaffected by changes to the wall clock.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

bool hasDefaultList(const QList<CalDavTaskList>& lists)
{
    return std::any_of(lists.cbegin(), lists.cend(), [](const CalDavTaskList& list) {
        return list.name == sync_connection::defaultListName();
    });
}

} // namespace

AppSync::AppSync(box::BoxStore& store, PlanEventsNotifier& events, Clock now, QObject* parent)
    : QObject(parent)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); })
    , m_onThread(new QObject)
    , m_scheduler(
          monotonicNow,
          [this](qint64 delay) {
              // A negative delay means no run is planned and stops the timer. Otherwise the
              // single-shot timer wakes the scheduler after delay ms.
              if (delay < 0)
                  m_timer.stop();
              else
                  m_timer.start(int(delay));
          },
          [this] { startRun(); })
    , m_status(sync_status::notYetSynced())
{
    QPointer<AppSync> self(this);
    // The callback can run after AppSync is gone, hence the QPointer.
    m_worker = std::make_unique<SyncWorker>(store, StoreSyncLocal(events, [self] {
                                                // Runs right after the store published the
                                                // sync's writes: that publish was no local change.
                                                if (self)
                                                    self->m_storeChangeNoted = false;
                                            }));
    m_thread.setObjectName(QStringLiteral("sync"));
    // m_onThread has no parent so that it can move to the thread. It is deleted through the
    // thread's finished signal.
    m_onThread->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_onThread, &QObject::deleteLater);
    m_thread.start();

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_scheduler.wake(); });
    // Which publish is the sync's own is known only once its write completes, right after it;
    // so each is looked at once the event loop is back.
    connect(&events, &PlanEventsNotifier::stateChanged, this, [this] {
        // For the sync's own write the order is: this flag is set, the sync's callback clears it,
        // then the queued noteStoreChange finds it false. A user's edit leaves it set, and the
        // scheduler hears of a local change.
        m_storeChangeNoted = true;
        QMetaObject::invokeMethod(this, &AppSync::noteStoreChange, Qt::QueuedConnection);
    });
}

AppSync::~AppSync()
{
    // From here on, onWorker results and password callbacks are dropped.
    m_closing = true;
    m_timer.stop();
    m_worker->requestStop();
    QThread* owner = thread();
    // Queued behind any work already posted, this job runs on the sync thread. It hands the worker
    // back to the owning thread, destroys it and ends the thread.
    QMetaObject::invokeMethod(m_onThread, [this, owner] {
        m_worker->handBack(owner);
        m_worker.reset();
        QThread::currentThread()->quit();
    });
    // A run under way reads and writes the plan through this thread: keep serving it.
    QEventLoop loop;
    // The local loop keeps this thread serving the calls a running sync makes through it until the
    // thread finishes. The isFinished check skips waiting for a signal already sent.
    connect(&m_thread, &QThread::finished, &loop, &QEventLoop::quit);
    if (!m_thread.isFinished())
        loop.exec();
    m_thread.wait();
    if (g_current == this)
        g_current = nullptr;
}

template<typename Work, typename Then> void AppSync::onWorker(Work work, Then then)
{
    QPointer<AppSync> self(this);
    QMetaObject::invokeMethod(
        m_onThread, [this, self, work = std::move(work), then = std::move(then)]() mutable {
            // work runs on the sync thread, and its result is moved into a call queued back to
            // this object's thread.
            auto result = work(*m_worker);
            QMetaObject::invokeMethod(
                self, [self, then = std::move(then), result = std::move(result)]() mutable {
                    if (self && !self->m_closing)
                        then(std::move(result));
                });
        });
}

void AppSync::start()
{
    onWorker(
        [](SyncWorker& worker) {
            QString error;
            const SyncSettings settings = worker.settings(&error);
            return std::make_pair(settings, error);
        },
        [this](const std::pair<SyncSettings, QString>& read) {
            // An unreadable settings record is shown in the status, but the returned settings are
            // still adopted and the scheduler still starts.
            if (!read.second.isEmpty()) {
                qWarning().noquote() << "Sync stays off:" << read.second;
                setStatus(QStringLiteral("同步设置无法读取：%1").arg(read.second));
            }
            adopt(read.first);
            m_scheduler.start();
        });
}

QStringList AppSync::taskListNames() const
{
    QStringList names;
    for (const CalDavTaskList& list : m_lists)
        names << list.name;
    // When the server has no list of the default name, a create entry is appended. Its index is
    // then one past the end of m_lists.
    if (!hasDefaultList(m_lists))
        names << QStringLiteral("新建「%1」").arg(sync_connection::defaultListName());
    return names;
}

int AppSync::suggestedListIndex() const
{
    const QStringList names = taskListNames();
    const int current = int(names.indexOf(m_settings.listName));
    if (current >= 0)
        return current;
    const int orvelle = int(names.indexOf(sync_connection::defaultListName()));
    // The current list comes first, then the default name, else the last entry. For lists "Home"
    // and "Work" the names have a third, create entry, and index 2 is chosen. With no lists at all
    // the result is 0.
    return orvelle >= 0 ? orvelle : int(names.size()) - 1;
}

void AppSync::connectServer(const QString& server, const QString& user, const QString& password)
{
    const QUrl url(server.trimmed(), QUrl::StrictMode);
    // A refused address fails at once, before the busy state is set.
    if (const auto refused = davAddressError(url)) {
        emit failed(sync_status::errorText(*refused));
        return;
    }
    setBusy(true);
    withPassword(user, url.toString(), password, [this, url, user](const QString& known) {
        onWorker(
            [url, user, known](SyncWorker& worker) {
                SyncError error;
                const auto lists = worker.taskLists(url, user, known, &error);
                return std::make_pair(lists, error);
            },
            [this](const std::pair<std::optional<QList<CalDavTaskList>>, SyncError>& found) {
                setBusy(false);
                if (!found.first) {
                    emit failed(sync_status::errorText(found.second));
                    return;
                }
                m_lists = *found.first;
                emit taskListsChanged();
            });
    });
}

void AppSync::withPassword(const QString& user, const QString& server, const QString& password,
                           const std::function<void(const QString&)>& then)
{
    // A typed password is used as given, and only an empty one is read from storage.
    if (!password.isEmpty()) {
        then(password);
        return;
    }
    sync_password::startRead(
        user, server, this,
        [this, then](const std::optional<QString>& stored, const SyncError& error) {
            if (stored) {
                then(*stored);
                return;
            }
            // The caller set the busy state, so a failed read clears it here.
            setBusy(false);
            emit failed(sync_status::errorText(error));
        });
}

void AppSync::save(const QString& server, const QString& user, const QString& password,
                   int listIndex, bool enabled)
{
    const QUrl url(server.trimmed(), QUrl::StrictMode);
    if (const auto refused = davAddressError(url)) {
        emit failed(sync_status::errorText(*refused));
        return;
    }
    SyncSettings settings{url.toString(), user.trimmed(), {}, {}, enabled};
    // An index inside m_lists picks that list. An index at or past the end, the create entry,
    // leaves both list fields empty. A negative index keeps the current list and needs an earlier
    // setup.
    if (listIndex >= 0 && listIndex < m_lists.size()) {
        settings.listUrl = m_lists.at(listIndex).url.toString();
        settings.listName = m_lists.at(listIndex).name;
    } else if (listIndex < 0) {
        if (!isSetUp()) {
            emit failed(QStringLiteral("请先连接服务器并选择任务列表"));
            return;
        }
        settings.listUrl = m_settings.listUrl;
        settings.listName = m_settings.listName;
    }
    const auto store = [this, settings](const QString& known) {
        onWorker(
            [settings, known](SyncWorker& worker) {
                SyncError error;
                const auto stored = worker.save(settings, known, &error);
                return std::make_pair(stored, error);
            },
            [this](const std::pair<std::optional<SyncSettings>, SyncError>& result) {
                setBusy(false);
                if (!result.first) {
                    emit failed(sync_status::errorText(result.second));
                    return;
                }
                // Turning sync on runs it already; a second run asked now would follow the first
                // and leave the status line saying it sent and received nothing.
                const bool wasOn = m_scheduler.isEnabled();
                adopt(*result.first);
                if (wasOn)
                    m_scheduler.runNow();
                emit saved();
            });
    };
    setBusy(true);
    // Only a new list needs the server now: else an empty password leaves the stored one alone.
    if (password.isEmpty()) {
        // An empty listUrl means a list still has to be made on the server, so the stored password
        // is read.
        if (settings.listUrl.isEmpty())
            withPassword(settings.user, settings.server, password, store);
        else
            store(password);
        return;
    }
    // A new password is stored first, and only then are the settings saved with it.
    sync_password::startWrite(settings.user, settings.server, password, this,
                              [this, store, password](const std::optional<SyncError>& error) {
                                  if (!error) {
                                      store(password);
                                      return;
                                  }
                                  setBusy(false);
                                  emit failed(sync_status::errorText(*error));
                              });
}

void AppSync::syncNow()
{
    m_scheduler.runNow();
}

void AppSync::keepLocalEvents()
{
    runWith(ServerDeletions::KeepLocal);
}

void AppSync::applyServerDeletions()
{
    runWith(ServerDeletions::Apply);
}

void AppSync::runWith(ServerDeletions deletions)
{
    // The choice holds for the next run only, because startRun resets it to Ask.
    m_nextDeletions = deletions;
    m_scheduler.runNow();
}

void AppSync::startRun()
{
    setStatus(sync_status::running());
    // A copy keeps a save that lands during the password read from changing this run.
    const SyncSettings settings = m_settings;
    const ServerDeletions deletions = std::exchange(m_nextDeletions, ServerDeletions::Ask);
    sync_password::startRead(
        settings.user, settings.server, this,
        [this, deletions](const std::optional<QString>& password, const SyncError& error) {
            if (m_closing)
                return;
            if (!password) {
                // A failed password read still ends as a run, so the scheduler gets its finished
                // call.
                finishRun({.error = error});
                return;
            }
            onWorker([password = *password,
                      deletions](SyncWorker& worker) { return worker.run(password, deletions); },
                     [this](const SyncReport& report) { finishRun(report); });
        });
}

void AppSync::finishRun(const SyncReport& report)
{
    const QDateTime now = m_now();
    setStatus(sync_status::after(report, now, m_lastSuccess, m_scheduler.retryDelay()));
    // Only ManyDeletions waits for the user. The consent request goes out only when the pending
    // count changes, so a run that finds the same count does not ask again.
    const bool waitsForUser = report.error && report.error->problem == SyncProblem::ManyDeletions;
    const int pending = waitsForUser ? report.error->count : 0;
    if (pending != m_pendingDeletions) {
        m_pendingDeletions = pending;
        emit pendingDeletionsChanged();
        if (pending > 0)
            emit deletionsNeedConsent(pending);
    }
    // A run waiting for consent is not logged as a failure.
    if (report.isSuccess())
        m_lastSuccess = now;
    else if (!waitsForUser)
        qWarning().noquote() << "Sync failed:" << sync_status::errorText(*report.error);
    // The removed-events list is fetched again only when this run removed something.
    if (report.removed > 0)
        refreshRemovedEvents();
    emit runFinished(report.isSuccess());
    m_scheduler.finished(report.isSuccess());
}

void AppSync::refreshRemovedEvents()
{
    onWorker([](SyncWorker& worker) { return worker.removedEvents(); },
             [this](const QList<RemovedEvent>& removed) {
                 // A fixed Chinese locale formats the date, whatever the system's locale.
                 const QLocale chinese(QLocale::Chinese, QLocale::China);
                 QVariantList rows;
                 for (const RemovedEvent& r : removed) {
                     rows << QVariantMap{{QStringLiteral("id"), r.event.id()},
                                         {QStringLiteral("title"), r.event.title()},
                                         {QStringLiteral("removedAt"),
                                          chinese.toString(r.removedAt.toLocalTime(),
                                                           QStringLiteral("M月d日 HH:mm"))}};
                 }
                 m_removedEvents = rows;
                 emit removedEventsChanged();
             });
}

void AppSync::restoreRemoved(const QString& eventId)
{
    QString title;
    // The title is read before the restore runs, and the last matching row wins. An unknown id
    // leaves it empty.
    for (const QVariant& row : std::as_const(m_removedEvents)) {
        if (row.toMap().value(QStringLiteral("id")).toString() == eventId)
            title = row.toMap().value(QStringLiteral("title")).toString();
    }
    onWorker([eventId](SyncWorker& worker) { return worker.restore(eventId); },
             [this, title](const QString& error) {
                 if (!error.isEmpty()) {
                     emit failed(QStringLiteral("无法恢复「%1」（%2）").arg(title, error));
                     return;
                 }
                 refreshRemovedEvents();
                 m_scheduler.localChanged(); // sent to the server again
                 emit restored(title);
             });
}

void AppSync::adopt(const SyncSettings& settings)
{
    m_settings = settings;
    // The scheduler runs only when sync is switched on and set up.
    m_scheduler.setEnabled(settings.enabled && isSetUp());
    emit settingsChanged();
}

void AppSync::setStatus(const QString& status)
{
    // Signals fire only on a real change, here and in setBusy.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void AppSync::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void AppSync::noteStoreChange()
{
    // Every publish queues a call, but the first one clears the flag. So a burst of publishes
    // counts as one local change.
    if (std::exchange(m_storeChangeNoted, false))
        m_scheduler.localChanged();
}

AppSync* AppSync::current()
{
    return g_current;
}

void AppSync::setCurrent(AppSync* sync)
{
    g_current = sync;
}

// create returns whatever setCurrent registered, so registration must come before QML first asks
// for the object.
AppSync* AppSync::create(QQmlEngine*, QJSEngine*)
{
    // Start-up owns it for the whole run; QML must never delete it.
    QJSEngine::setObjectOwnership(g_current, QJSEngine::CppOwnership);
    return g_current;
}
