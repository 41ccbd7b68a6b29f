/*
 * Runs AppSync end to end against a CalDAV server that is started once for the whole class, with
 * each Device being a separate documents folder with its own providers. The tests drive the app as
 * the settings dialog does, with connectServer and then save with a list index. They then wait on
 * runFinished, whose first argument tells whether the run succeeded. A second client talks to the
 * server directly to make changes the app did not make, such as creating a list or deleting its
 * members. Every wait is bounded by kSyncWait, and QSignalSpy::wait spins the event loop so
 * scheduled runs and network replies can progress.
 */
#include "../../sync/other_client.h"
#include "../../sync/radicale_server.h"
#include "app/sync/app_sync.h"
#include "app/sync/sync_status.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "support/plan_event_fields.h"
#include "support/scratch_app.h"
#include "sync/caldav_discovery.h"
#include "sync/dav_xml.h"
#include "sync/sync_scheduler.h"
#include "sync/sync_state.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// Upper bound, in milliseconds, on any single wait for a sync signal.
constexpr int kSyncWait = 60000;

// One documents folder with the app's providers and its sync object.
struct Device
{
    // The clock is the real one, so runs scheduled after a change fire in real time.
    ScratchApp app{[] { return QDateTime::currentDateTime(); }};
    AppSync sync{*app.boxes().store, app.scope().planEvents()};

    QString stateFile()
    {
        // The box that holds the sync state; its file exists only once sync has been set up and
        // written.
        return app.boxes().store->boxFilePath(QString::fromLatin1(SyncState::kBoxName));
    }
    // Reads the settings as start-up does, after the first frame.
    void start()
    {
        // The spy is made before start(), so an emission during the call is not missed.
        QSignalSpy read(&sync, &AppSync::settingsChanged);
        sync.start();
        QVERIFY(read.wait(kSyncWait));
    }
    // Connects as the dialog does: "连接", then the list named `list` (or the new default one),
    // then "保存" with sync on. The first run follows.
    void connect(const QUrl& server, const QString& password, const QString& list)
    {
        QSignalSpy listed(&sync, &AppSync::taskListsChanged);
        QSignalSpy failed(&sync, &AppSync::failed);
        sync.connectServer(server.toString(), RadicaleServer::kUser, password);
        // On failure, prints the message of the first failed signal, or an empty text if none
        // came.
        QVERIFY2(listed.wait(kSyncWait), qPrintable(failed.value(0).value(0).toString()));
        // Finds the name among the listed names; save() takes the index, not the name.
        const int index = sync.taskListNames().indexOf(list);
        QVERIFY2(index >= 0, qPrintable(sync.taskListNames().join(u',')));
        QSignalSpy saved(&sync, &AppSync::saved);
        QSignalSpy ran(&sync, &AppSync::runFinished);
        sync.save(server.toString(), RadicaleServer::kUser, password, index, true);
        QVERIFY2(saved.wait(kSyncWait), qPrintable(failed.value(0).value(0).toString()));
        QVERIFY(ran.wait(kSyncWait));
        // The first argument of the spy's first emission is the run's success flag.
        QVERIFY2(ran.first().first().toBool(), qPrintable(sync.status()));
        // One run, which the status line describes as the first.
        QVERIFY(!ran.wait(2000));
        QVERIFY2(sync.status().startsWith(QStringLiteral("首次同步")), qPrintable(sync.status()));
    }
};

} // namespace

class TestAppSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        // Starts the shared server once; every test uses the same m_server, so a list created in
        // one test is still there in the next.
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void withSyncNeverSetUpNothingIsCreatedOrSent()
    {
        Device d;
        d.start();
        QVERIFY(!d.sync.isSetUp());
        d.app.scope().planHistory().addEvent(PlanEvent({.title = QStringLiteral("开会")}));
        // Waits one second past the scheduler's change delay, long enough for a run to have
        // started had sync been set up.
        QTest::qWait(SyncScheduler::kChangeDelay + 1000);
        QCOMPARE(d.sync.status(), sync_status::notYetSynced());
        // No state file means nothing about sync was written to disk.
        QVERIFY(!QFileInfo::exists(d.stateFile()));
    }

    void plainHttpToAnotherMachineIsRefusedWithTheEnginesReason()
    {
        Device d;
        QSignalSpy failed(&d.sync, &AppSync::failed);
        d.sync.connectServer(QStringLiteral("http://192.0.2.1/dav/"), RadicaleServer::kUser,
                             QStringLiteral("secret"));
        // Checked at once, with no wait: connectServer refuses the address before any request is
        // made and emits failed synchronously.
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed.first().first().toString().contains(QStringLiteral("须使用 https")),
                 qPrintable(failed.first().first().toString()));
        // The refusal leaves the object idle, so a new attempt can be made.
        QVERIFY(!d.sync.busy());
    }

    // The first folder creates the list "Orvelle" and keeps the password in the secret store;
    // the second picks that list and leaves the password empty, so it reads the stored one.
    // A change made in the first is sent by the run five seconds later, while this thread's
    // event loop keeps running, and the second receives it: as a publish, not an undo step.
    void aChangeReachesTheOtherFolderAfterTheScheduledRun()
    {
        Device a;
        Device b;
        a.start();
        b.start();
        // The name passed is the entry for a new default list; once the list is created,
        // listName() reports its plain name.
        a.connect(m_server.url(), RadicaleServer::kPassword, QStringLiteral("新建「Orvelle」"));
        QVERIFY(QFileInfo::exists(a.stateFile()));
        QCOMPARE(a.sync.listName(), QStringLiteral("Orvelle"));
        // An empty password makes the second folder rely on the password the first one stored.
        b.connect(m_server.url(), QString(), QStringLiteral("Orvelle"));

        const PlanEvent task({.title = QStringLiteral("写周报"),
                              .startTime = QDateTime(QDate(2026, 12, 18), QTime(9, 0)),
                              .location = QStringLiteral("办公室"),
                              .isImportant = true});
        int ticks = 0;
        // A 1 ms timer counts turns of the event loop; if the run blocked this thread, no tick
        // would fall between the run's start and its end.
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(1);
        int ticksWhenRunStarted = -1;
        // Records the tick count at the moment the status becomes running, so the later comparison
        // covers only the run.
        connect(&a.sync, &AppSync::statusChanged, [&] {
            if (a.sync.status() == sync_status::running())
                ticksWhenRunStarted = ticks;
        });
        QSignalSpy aRan(&a.sync, &AppSync::runFinished);
        // Adding through the history is a user change, which the scheduler answers with a run
        // after its delay; nothing here calls syncNow on a.
        a.app.scope().planHistory().addEvent(task);
        QVERIFY(aRan.wait(kSyncWait));
        QVERIFY2(aRan.first().first().toBool(), qPrintable(a.sync.status()));
        QVERIFY(ticksWhenRunStarted >= 0);
        QVERIFY2(ticks > ticksWhenRunStarted, "the event loop stood still during the run");
        QVERIFY2(a.sync.status().contains(QStringLiteral("发送 1 项")),
                 qPrintable(a.sync.status()));

        QSignalSpy bRan(&b.sync, &AppSync::runFinished);
        b.sync.syncNow();
        QVERIFY(bRan.wait(kSyncWait));
        QVERIFY2(bRan.first().first().toBool(), qPrintable(b.sync.status()));
        QVERIFY2(b.sync.status().contains(QStringLiteral("接收 1 项")),
                 qPrintable(b.sync.status()));
        // The lookup uses the id the task was created with, so the event keeps its id on the way
        // through the server.
        const auto received = b.app.scope().planEvents().find(task.id());
        QVERIFY(received);
        QCOMPARE(planEventFields(*received), planEventFields(task));
        // The received event arrived as a store publish, so b's history has no step to undo.
        QVERIFY(!b.app.scope().planHistory().canUndo());
    }

    // Another client empties the task list: the app deletes nothing until asked, then the
    // user's "同步删除" deletes the events here and each can be brought back.
    void emptiedListWaitsForTheUsersWordAndDeletionsComeBack()
    {
        // Creates the list directly, outside any Device, so the app finds a list that already
        // exists on the server.
        HttpDavTransport transport(RadicaleServer::kUser, RadicaleServer::kPassword);
        DavClient client(transport, m_server.url());
        CalDavDiscovery discovery(client);
        SyncError error;
        const auto home = discovery.calendarHome(&error);
        QVERIFY(home);
        const QString name = QStringLiteral("清空的列表");
        const auto list = discovery.createTaskList(*home, name, &error);
        QVERIFY(list);

        Device d;
        d.start();
        for (const char* title : {"买菜", "写周报", "体检"})
            d.app.scope().planHistory().addEvent(PlanEvent({.title = QString::fromUtf8(title)}));
        // The first run sends the three events into the named list.
        d.connect(m_server.url(), RadicaleServer::kPassword, name);
        const QList<PlanEvent> plan = d.app.scope().planEvents().state();
        QCOMPARE(plan.size(), 3);

        OtherClient other(RadicaleServer::kUser, RadicaleServer::kPassword);
        const OtherClient::Answer listing =
            other.send("PROPFIND", list->url, dav_xml::propfindEtags(), {{"Depth", "1"}});
        dav_xml::MultistatusReader reader;
        QVERIFY(reader.feed(listing.body));
        const auto members = reader.finish(&error);
        QVERIFY(members);
        for (const dav_xml::Resource& r : members->resources) {
            if (r.href.endsWith(QLatin1String(".ics")))
                QVERIFY(other.send("DELETE", list->url.resolved(QUrl(r.href))).isSuccess());
        }

        QSignalSpy asked(&d.sync, &AppSync::deletionsNeedConsent);
        QSignalSpy ran(&d.sync, &AppSync::runFinished);
        d.sync.syncNow();
        QVERIFY(ran.wait(kSyncWait));
        // takeFirst removes this emission, so later first() and wait() calls concern the next run;
        // this run reports failure because the deletions wait for consent.
        QCOMPARE(ran.takeFirst().first().toBool(), false);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(d.sync.pendingDeletions(), 3);
        // All three events are still here while consent is pending.
        QCOMPARE(d.app.scope().planEvents().state().size(), 3);

        // Starts a run that applies the pending deletions; the next wait on ran sees it finish.
        d.sync.applyServerDeletions();
        QVERIFY(ran.wait(kSyncWait));
        QVERIFY2(ran.takeFirst().first().toBool(), qPrintable(d.sync.status()));
        QCOMPARE(d.sync.pendingDeletions(), 0);
        QVERIFY(d.app.scope().planEvents().state().isEmpty());
        // QTRY is needed because the list of removed events is updated after the run has finished.
        QTRY_COMPARE_WITH_TIMEOUT(d.sync.removedEvents().size(), 3, kSyncWait);

        // Each entry of removedEvents is a map that holds at least an id and a title.
        const QVariantMap first = d.sync.removedEvents().first().toMap();
        QSignalSpy restored(&d.sync, &AppSync::restored);
        d.sync.restoreRemoved(first.value(QStringLiteral("id")).toString());
        QVERIFY(restored.wait(kSyncWait));
        // restored carries the restored event's title as its first argument.
        QCOMPARE(restored.first().first().toString(), first.value(QStringLiteral("title")));
        QVERIFY(d.app.scope().planEvents().find(first.value(QStringLiteral("id")).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(d.sync.removedEvents().size(), 2, kSyncWait);
        d.sync.syncNow();
        QVERIFY(ran.wait(kSyncWait));
        // The restored event is no longer on the server, so the next run sends it as one item.
        QVERIFY2(d.sync.status().contains(QStringLiteral("发送 1 项")),
                 qPrintable(d.sync.status()));
    }

private:
    RadicaleServer m_server;
};

QTEST_GUILESS_MAIN(TestAppSync)
#include "tst_app_sync.moc"
