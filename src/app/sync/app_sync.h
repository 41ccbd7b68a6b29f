#pragma once

#include "sync/caldav_discovery.h"
#include "sync/sync_engine.h"
#include "sync/sync_scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;
class PlanEventsNotifier;
class SyncWorker;
namespace box {
class BoxStore;
}

// The sync in the app, for the "同步" dialog: its settings and status line, connecting to a
// server, and the runs the scheduler asks for, each on the worker thread. The password goes
// from the dialog to the secret store and is read from there for each run; it is kept nowhere
// else. Writes from the server go through the store (one publish, not an undo step).
class AppSync : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString server READ server NOTIFY settingsChanged)
    Q_PROPERTY(QString user READ user NOTIFY settingsChanged)
    Q_PROPERTY(QString listName READ listName NOTIFY settingsChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY settingsChanged)
    Q_PROPERTY(bool isSetUp READ isSetUp NOTIFY settingsChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QStringList taskListNames READ taskListNames NOTIFY taskListsChanged)
    Q_PROPERTY(int suggestedListIndex READ suggestedListIndex NOTIFY taskListsChanged)
    // Events the server no longer has, which the last run left here until the user decides;
    // 0 when nothing waits.
    Q_PROPERTY(int pendingDeletions READ pendingDeletions NOTIFY pendingDeletionsChanged)
    // What syncs deleted here, newest first: {id, title, removedAt (text)} each.
    Q_PROPERTY(QVariantList removedEvents READ removedEvents NOTIFY removedEventsChanged)
public:
    using Clock = std::function<QDateTime()>;

    AppSync(box::BoxStore& store, PlanEventsNotifier& events, Clock now = {},
            QObject* parent = nullptr);
    // Waits for a run under way to end, serving its reads and writes of the plan meanwhile.
    ~AppSync() override;

    // Reads the settings and, when sync is on, runs the first sync; after the first frame.
    void start();

    QString server() const { return m_settings.server; }
    QString user() const { return m_settings.user; }
    QString listName() const { return m_settings.listName; }
    bool enabled() const { return m_settings.enabled; }
    bool isSetUp() const { return !m_settings.listUrl.isEmpty(); }
    QString status() const { return m_status; }
    bool busy() const { return m_busy; }
    // The lists found by connect(), then "新建「Orvelle」" when there is none of that name.
    QStringList taskListNames() const;
    // The list set up now when it was found, else "Orvelle" or the entry that creates it.
    int suggestedListIndex() const;
    int pendingDeletions() const { return m_pendingDeletions; }
    QVariantList removedEvents() const { return m_removedEvents; }

    // Finds the user's task lists (with the stored password when `password` is empty);
    // taskListsChanged() or failed() follows.
    Q_INVOKABLE void connectServer(const QString& server, const QString& user,
                                   const QString& password);
    // Stores the password (unless empty: the stored one stays) and the settings with the list
    // at `listIndex` of taskListNames (-1: the list already set up); saved() or failed() follows.
    Q_INVOKABLE void save(const QString& server, const QString& user, const QString& password,
                          int listIndex, bool enabled);
    Q_INVOKABLE void syncNow();
    // The user's word on pendingDeletions: send those events to the server again, or delete
    // them here (they stay in removedEvents). Each starts a run.
    Q_INVOKABLE void keepLocalEvents();
    Q_INVOKABLE void applyServerDeletions();
    // Reads removedEvents anew; restoreRemoved puts one back into the plan.
    Q_INVOKABLE void refreshRemovedEvents();
    Q_INVOKABLE void restoreRemoved(const QString& eventId);

    // The app's sync object, which the QML singleton is; set by start-up (and by tests).
    static AppSync* current();
    static void setCurrent(AppSync* sync);
    static AppSync* create(QQmlEngine*, QJSEngine*);

signals:
    void settingsChanged();
    void statusChanged();
    void busyChanged();
    void taskListsChanged();
    void saved();
    // What the dialog could not do, for the user.
    void failed(const QString& reason);
    // A run ended, as the status line now says.
    void runFinished(bool success);
    void pendingDeletionsChanged();
    void removedEventsChanged();
    // A run stopped because the server no longer has many events here: ask the user.
    void deletionsNeedConsent(int count);
    // An event came back from removedEvents into the plan.
    void restored(const QString& title);

private:
    // Runs `work` with the worker on its thread, then `then` with its result here.
    template<typename Work, typename Then> void onWorker(Work work, Then then);
    // Runs `then` with `password`, or when it is empty with the one in the secret store.
    void withPassword(const QString& user, const QString& server, const QString& password,
                      const std::function<void(const QString&)>& then);
    void startRun();
    void runWith(ServerDeletions deletions);
    void finishRun(const SyncReport& report);
    void adopt(const SyncSettings& settings);
    void setStatus(const QString& status);
    void setBusy(bool busy);
    void noteStoreChange();

    Clock m_now;
    QThread m_thread;
    QObject* m_onThread;                  // lives on m_thread; what work there is queued to
    std::unique_ptr<SyncWorker> m_worker; // used on m_thread only
    QTimer m_timer;
    SyncScheduler m_scheduler;
    SyncSettings m_settings;
    QList<CalDavTaskList> m_lists;
    QString m_status;
    std::optional<QDateTime> m_lastSuccess;
    bool m_busy = false;
    int m_pendingDeletions = 0;
    QVariantList m_removedEvents;
    // What the next run does with events the server no longer has; back to Ask after it.
    ServerDeletions m_nextDeletions = ServerDeletions::Ask;
    bool m_closing = false;
    // A publish was seen and not yet known to be the sync's own.
    bool m_storeChangeNoted = false;
};
