#include "fake_caldav_server.h"
#include "sync/caldav_object.h"
#include "sync/sync_engine.h"
#include "sync_device.h"

#include <QTest>

// The sync engine against a server scripted in-process: what a run does when the server lies,
// races or fails, and when a run is cut off.
class TestSyncEngine : public QObject
{
    Q_OBJECT

private:
    SyncSettings settings() const
    {
        return {m_server->serverUrl().toString(), QStringLiteral("ada"),
                m_server->listUrl().toString(), QStringLiteral("Orvelle"), true};
    }
    // A device whose five tasks are on the server.
    void syncFive(SyncDevice& device)
    {
        for (int i = 1; i <= 5; ++i)
            device.put(PlanEvent({.title = QStringLiteral("任务 %1").arg(i)}));
        const SyncReport report = device.sync(*m_server);
        QVERIFY(report.isSuccess());
        QCOMPARE(report.created, 5);
    }
    static QByteArray emptyMultistatus()
    {
        return "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"/>";
    }
    static QString problemOf(const SyncReport& report)
    {
        return report.error ? QString::number(int(report.error->problem)) : QStringLiteral("ok");
    }

    std::optional<FakeCalDavServer> m_server;

private slots:
    void init() { m_server.emplace(); }

    void serverListingNothingDeletesNothingWithoutConsent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("403 to the report, then an empty listing") << "403";
        QTest::newRow("no collection sync, an empty listing") << "501";
        QTest::newRow("the list emptied on the server") << "emptied";
    }
    void serverListingNothingDeletesNothingWithoutConsent()
    {
        QFETCH(QString, how);
        SyncDevice device(settings());
        syncFive(device);
        if (how == QLatin1String("emptied")) {
            m_server->clear();
        } else {
            const int status = how.toInt();
            m_server->setIntercept(
                [status](const DavRequest& r) -> std::optional<FakeCalDavServer::Answer> {
                    if (r.method == "REPORT" && r.body.contains("sync-collection"))
                        return FakeCalDavServer::Answer{status};
                    if (r.method == "PROPFIND")
                        return FakeCalDavServer::Answer{207, emptyMultistatus()};
                    return std::nullopt;
                });
        }
        const QStringList before = device.titles();
        const int writesBefore = m_server->count("PUT") + m_server->count("DELETE");

        SyncReport report = device.sync(*m_server);
        QVERIFY(!report.isSuccess());
        QCOMPARE(report.error->problem, SyncProblem::ManyDeletions);
        QCOMPARE(report.error->count, 5);
        QCOMPARE(report.removed, 0);
        QCOMPARE(device.titles(), before);
        QCOMPARE(m_server->count("PUT") + m_server->count("DELETE"), writesBefore);
        // Asked again on the next run, still without deleting anything.
        QCOMPARE(problemOf(device.sync(*m_server)), problemOf(report));
        QCOMPARE(device.titles(), before);
    }

    void userDecidesWhatServerDeletionsDo_data()
    {
        QTest::addColumn<bool>("keepLocal");
        QTest::newRow("keep the local events") << true;
        QTest::newRow("delete them here") << false;
    }
    void userDecidesWhatServerDeletionsDo()
    {
        QFETCH(bool, keepLocal);
        SyncDevice device(settings());
        syncFive(device);
        m_server->clear();
        const QStringList before = device.titles();
        QCOMPARE(device.sync(*m_server).error->problem, SyncProblem::ManyDeletions);

        const SyncReport report =
            device.sync(*m_server, {.serverDeletions = keepLocal ? ServerDeletions::KeepLocal
                                                                 : ServerDeletions::Apply});
        QVERIFY(report.isSuccess());
        if (keepLocal) {
            QCOMPARE(report.created, 5);
            QCOMPARE(device.titles(), before);
            QCOMPARE(m_server->resources().size(), 5);
            QVERIFY(device.state().removedEvents().isEmpty());
        } else {
            QCOMPARE(report.removed, 5);
            QVERIFY(device.events().isEmpty());
            // Kept, so the user can bring them back.
            QStringList removed;
            for (const RemovedEvent& r : device.state().removedEvents())
                removed << r.event.title();
            removed.sort();
            QCOMPARE(removed, before);
        }
        // Either way the next run agrees with the server and asks nothing.
        const SyncReport next = device.sync(*m_server);
        QVERIFY(next.isSuccess());
        QCOMPARE(next.created + next.removed + next.received, 0);
    }

    // One event deleted on another device is deleted here at once, and stays recoverable;
    // brought back, it goes to the server again.
    void fewServerDeletionsApplyAndStayRecoverable()
    {
        SyncDevice device(settings());
        syncFive(device);
        const PlanEvent gone = device.events().first();
        const QString href = device.state().records().value(gone.id()).href;
        m_server->removeResource(href.section(u'/', -1));

        SyncReport report = device.sync(*m_server);
        QVERIFY(report.isSuccess());
        QCOMPARE(report.removed, 1);
        QVERIFY(!device.event(gone.id()));
        const QList<RemovedEvent> removed = device.state().removedEvents();
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().event.id(), gone.id());

        device.put(removed.first().event);
        device.state().forgetRemoved(gone.id());
        report = device.sync(*m_server);
        QVERIFY(report.isSuccess());
        QCOMPARE(report.created, 1);
        QCOMPARE(m_server->resources().size(), 5);
    }

    // The server confirmed a write the client never heard of (killed, or the answer lost):
    // the next run knows its own write, so a later edit is sent, not kept as a conflict copy.
    void confirmedWriteNeverHeardOfIsNoConflict_data()
    {
        QTest::addColumn<bool>("created"); // the lost answer was to a new event's PUT
        QTest::newRow("an update") << false;
        QTest::newRow("a new event") << true;
    }
    void confirmedWriteNeverHeardOfIsNoConflict()
    {
        QFETCH(bool, created);
        SyncDevice device(settings());
        PlanEvent task({.title = QStringLiteral("第一版")});
        if (!created) {
            device.put(task);
            QVERIFY(device.sync(*m_server).isSuccess());
            task = task.copyWith({.title = QStringLiteral("第二版")});
        }
        device.put(task);
        bool lost = true;
        m_server->setIntercept([&](const DavRequest& r) -> std::optional<FakeCalDavServer::Answer> {
            if (r.method != "PUT" || !std::exchange(lost, false))
                return std::nullopt;
            // The server takes it; its answer never arrives.
            DavReply ignored = m_server->exchange(r, [](QByteArrayView) { return true; });
            Q_UNUSED(ignored);
            return FakeCalDavServer::Answer{.failure = SyncProblem::Offline};
        });
        QVERIFY(!device.sync(*m_server).isSuccess());
        QCOMPARE(m_server->resources().size(), 1);

        device.put(task.copyWith({.title = QStringLiteral("最新版")}));
        const SyncReport report = device.sync(*m_server);
        QVERIFY(report.isSuccess());
        QCOMPARE(report.conflicts, 0);
        QCOMPARE(device.titles(), QStringList{QStringLiteral("最新版")});
        QVERIFY(m_server->resources().first().contains("SUMMARY:最新版"));
    }

    // Another client wrote between our listing and our write: the 412 makes the run compare
    // anew, and the edit of the other client is taken, ours kept as a copy.
    void writeRacingAnotherClientIsComparedAnew()
    {
        SyncDevice device(settings());
        const PlanEvent task({.title = QStringLiteral("原来的")});
        device.put(task);
        QVERIFY(device.sync(*m_server).isSuccess());
        const QString name = device.state().records().value(task.id()).href.section(u'/', -1);
        device.put(task.copyWith({.title = QStringLiteral("本机改的")}));
        bool raced = false;
        m_server->setIntercept([&](const DavRequest& r) -> std::optional<FakeCalDavServer::Answer> {
            if (r.method == "PUT" && !std::exchange(raced, true)) {
                ical::IcalError fault;
                m_server->putResource(
                    name,
                    *caldav_object::write(task.copyWith({.title = QStringLiteral("别处改的")}), {},
                                          QDateTime::currentDateTimeUtc(), &fault));
            }
            return std::nullopt;
        });
        const SyncReport report = device.sync(*m_server);
        QVERIFY(report.isSuccess());
        QCOMPARE(report.conflicts, 1);
        QCOMPARE(device.titles(),
                 (QStringList{QStringLiteral("别处改的"), QStringLiteral("本机改的（冲突副本）")}));
        QCOMPARE(m_server->resources().size(), 2);
    }

    void expiredTokenStartsOverWithoutLosingAnything()
    {
        SyncDevice device(settings());
        syncFive(device);
        device.state().setSyncToken(QStringLiteral("http://dav.test/sync/999999"));
        const SyncReport report = device.sync(*m_server);
        QVERIFY(report.isSuccess());
        QCOMPARE(report.removed + report.received + report.created, 0);
        QCOMPARE(device.events().size(), 5);
    }

    // Members listed outside the task list are no events of it: neither taken in nor written.
    void hrefsOutsideTheListAreIgnored_data()
    {
        QTest::addColumn<QString>("href");
        QTest::newRow("up and out") << "../../other/evil.ics";
        QTest::newRow("another list of the server") << "/bob/tasks/evil.ics";
        QTest::newRow("a member's child") << "/ada/tasks/x/evil.ics";
        QTest::newRow("another server") << "https://evil.test/ada/tasks/evil.ics";
        QTest::newRow("encoded dots") << "%2e%2e/%2e%2e/other/evil.ics";
    }
    void hrefsOutsideTheListAreIgnored()
    {
        QFETCH(QString, href);
        const QByteArray member = "<d:response><d:href>" + href.toUtf8() +
                                  "</d:href><d:propstat><d:prop><d:getetag>\"x\"</d:getetag>"
                                  "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                                  "</d:response>";
        const QByteArray listing = "<d:multistatus xmlns:d=\"DAV:\">" + member +
                                   "<d:sync-token>http://dav.test/sync/5</d:sync-token>"
                                   "</d:multistatus>";
        m_server->setIntercept([&](const DavRequest& r) -> std::optional<FakeCalDavServer::Answer> {
            if (r.method == "REPORT" && r.body.contains("sync-collection"))
                return FakeCalDavServer::Answer{207, listing};
            return std::nullopt;
        });
        SyncDevice device(settings());
        device.put(PlanEvent({.title = QStringLiteral("本机的")}));
        const SyncReport report = device.sync(*m_server);
        QVERIFY(report.isSuccess());
        QCOMPARE(device.titles(), QStringList{QStringLiteral("本机的")});
        for (const DavRequest& r : m_server->requests()) {
            QVERIFY2(r.url.path().startsWith(QLatin1String(FakeCalDavServer::kListPath)),
                     qPrintable(r.url.toString()));
            QVERIFY2(!r.body.contains("evil"), r.body.constData());
        }
    }

    void unreadableResourceIsSkippedAndReported()
    {
        m_server->putResource(QStringLiteral("broken.ics"), "BEGIN:VCALENDAR\r\nnot ical\r\n");
        SyncDevice device(settings());
        device.put(PlanEvent({.title = QStringLiteral("本机的")}));
        const SyncReport report = device.sync(*m_server);
        QVERIFY(report.isSuccess());
        QCOMPARE(report.skipped.size(), 1);
        QCOMPARE(report.skipped.first().why, SyncSkip::Why::Unreadable);
        QCOMPARE(report.skipped.first().subject,
                 QString::fromLatin1(FakeCalDavServer::kListPath) + "broken.ics");
        QCOMPARE(report.created, 1);
    }

    void runEndsAtItsBoundOrWhenStopped()
    {
        SyncDevice device(settings());
        device.put(PlanEvent({.title = QStringLiteral("本机的")}));
        SyncReport report = device.sync(*m_server, {.runBound = std::chrono::milliseconds(-1)});
        QCOMPARE(report.error->problem, SyncProblem::RunTooLong);
        std::atomic_bool stop = true;
        report = device.sync(*m_server, {.stop = &stop});
        QCOMPARE(report.error->problem, SyncProblem::Cancelled);
        QVERIFY(m_server->requests().isEmpty());
        stop = false;
        QVERIFY(device.sync(*m_server, {.stop = &stop}).isSuccess());
    }

    // The credentials go only to the server entered: a list elsewhere is refused before any
    // request, naming its address.
    void listOnAnotherOriginIsRefused()
    {
        SyncSettings elsewhere = settings();
        elsewhere.listUrl = QStringLiteral("https://other.test/ada/tasks/");
        SyncDevice device(elsewhere);
        device.put(PlanEvent({.title = QStringLiteral("本机的")}));
        const SyncReport report = device.sync(*m_server);
        QCOMPARE(report.error->problem, SyncProblem::OtherOrigin);
        QCOMPARE(report.error->address, elsewhere.listUrl);
        QVERIFY(m_server->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_sync_engine.moc"
