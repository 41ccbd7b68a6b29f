/*
 * Runs the sync engine end to end against a live local CalDAV server, which initTestCase starts
 * once for the whole run. Each Device has its own temporary documents folder, plan and sync state,
 * and devices built from the same settings share one task list. init creates a fresh task list for
 * every test and data row, so every device starts empty on both sides. Faults come from three
 * places: InterceptingProxy answers chosen requests itself, ServerStoppingLocal stops the server
 * inside the engine's local write, and OtherClient puts raw iCalendar items on the server.
 * Convergence is checked by comparing the devices' plan() maps field by field.
 */
#include "intercepting_proxy.h"
#include "other_client.h"
#include "providers/app_boxes.h"
#include "radicale_server.h"
#include "support/local_zone.h"
#include "support/plan_event_fields.h"
#include "sync/caldav_discovery.h"
#include "sync/http_dav_transport.h"
#include "sync/sync_engine.h"
#include "sync_messages.h"

#include <QTemporaryDir>
#include <QTest>

// Lets SyncProblem serve as a QTest data column, as the expected problem in
// serverFailureMidSyncIsRetriedWithNothingLost_data.
Q_DECLARE_METATYPE(SyncProblem)

namespace {

// The engine adds this to the title of a conflict copy. In "edit against edit", A syncs first and
// keeps the event, so B's edit ends as B's title plus this suffix.
const QString kCopySuffix = QStringLiteral("（冲突副本）");

// A whole response of the given status without a body.
QByteArray answerOnly(const QByteArray& status, const QByteArray& headers = {})
{
    // Each header passed in must end in CRLF, because it is spliced in before Content-Length. For
    // example, answerOnly("501 Not Implemented") gives the status line, a zero Content-Length,
    // Connection: close and the blank line that ends the head.
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

// Text for failure messages: the report's error rendered by sync_messages, or "success" when the
// report holds no error.
QString describe(const SyncReport& report)
{
    return report.error ? sync_messages::errorText(*report.error) : QStringLiteral("success");
}

// A whole-hour time on the given day of one fixed month, built as a QDateTime without a zone and
// so in local time. For example, at(17, 9) is 09:00 on day 17, and streak dates use hour 0.
QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0));
}

// One documents folder with its plan, its sync state and the settings of the task list.
class Device
{
public:
    // Both the plan boxes and the sync-state box come from one store opened in the device's own
    // temporary directory. The settings go into the sync state, so every device given the same
    // settings syncs the same task list.
    explicit Device(const SyncSettings& settings)
    {
        box::OpenError error;
        QVERIFY2(m_boxes.open(m_dir.path(), &error), qPrintable(error.message));
        m_stateBox = m_boxes.store->openBox(SyncState::kBoxName, &error);
        QVERIFY2(m_stateBox, qPrintable(error.message));
        m_state.emplace(m_stateBox);
        m_local.emplace(m_boxes.planEvents);
        m_state->setSettings(settings);
    }

    // Each call builds a fresh transport, so a wrong password affects only this one sync.
    SyncReport sync(const QString& password = RadicaleServer::kPassword)
    {
        return syncThrough(*m_local, password);
    }
    // Lets any SyncLocal, such as ServerStoppingLocal, stand between the engine and the plan,
    // while the sync state stays this device's own.
    SyncReport syncThrough(SyncLocal& local, const QString& password = RadicaleServer::kPassword)
    {
        HttpDavTransport transport(RadicaleServer::kUser, password, 20000);
        return SyncEngine(transport, *m_state, local).run();
    }

    // These write through the same SyncLocal the engine uses. apply returns empty text on success,
    // so any error text fails the comparison.
    void put(const PlanEvent& event) { QCOMPARE(m_local->apply({event}, {}), QString()); }
    void remove(const QString& id) { QCOMPARE(m_local->apply({}, {id}), QString()); }
    // Reads straight from the plan box. A missing id gives an event titled "(missing)" instead of
    // a crash, so a later check on its fields fails visibly.
    PlanEvent event(const QString& id) const
    {
        const auto e = PlanEvent::fromBoxObject(m_boxes.planEvents->get(id).toObject());
        return e.value_or(PlanEvent({.title = QStringLiteral("(missing)")}));
    }
    QList<PlanEvent> events() const { return m_local->events(); }
    SyncLocal& local() { return *m_local; }
    SyncState& state() { return *m_state; }

    // Every event by id, field by field.
    QVariantMap plan() const
    {
        // Comparing two of these maps compares every field of every event, so two devices count as
        // converged only when they hold the same ids with equal fields.
        QVariantMap byId;
        for (const PlanEvent& e : m_local->events())
            byId.insert(e.id(), planEventFields(e));
        return byId;
    }

private:
    // Declared first, so the directory exists before the boxes open in it and is removed only
    // after they close.
    QTemporaryDir m_dir;
    AppBoxes m_boxes;
    box::Box* m_stateBox = nullptr;
    // These are optionals because SyncState and BoxSyncLocal can only be built once their boxes
    // are open in the constructor body.
    std::optional<SyncState> m_state;
    std::optional<BoxSyncLocal> m_local;
};

// A local plan that stops the server once the sync has read the server's changes and writes
// them, so the sync is cut between reading and sending.
class ServerStoppingLocal : public SyncLocal
{
public:
    ServerStoppingLocal(SyncLocal& inner, RadicaleServer& server)
        : m_inner(inner)
        , m_server(server)
    {}
    QList<PlanEvent> events() const override { return m_inner.events(); }
    QString apply(const QList<PlanEvent>& puts, const QStringList& removedIds) override
    {
        // Stopping the server before forwarding lets the engine's local write still succeed. Only
        // the requests the engine makes after it find the server gone.
        m_server.stop();
        return m_inner.apply(puts, removedIds);
    }

private:
    // Held by reference, so the wrapper must not outlive the device's SyncLocal or the server.
    SyncLocal& m_inner;
    RadicaleServer& m_server;
};

} // namespace

// QTest runs initTestCase once, then init before each test function and before each of its data
// rows.
class TestSyncRadicale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void twoFoldersConverge();
    void conflicts_data();
    void conflicts();
    void thirdClientTaskKeepsItsProperties();
    void unreadableEditOfAnotherClientBlocksNothing_data();
    void unreadableEditOfAnotherClientBlocksNothing();
    void writesTheServerTookButNoRecordSaysSoAreNoConflict_data();
    void writesTheServerTookButNoRecordSaysSoAreNoConflict();
    void serverWithoutSyncCollectionComparesEtags();
    void wrongPasswordChangesNothing();
    void serverFailureMidSyncIsRetriedWithNothingLost_data();
    void serverFailureMidSyncIsRetriedWithNothingLost();
    void serverStoppedMidSyncConvergesAfterRestart();

private:
    // init rewrites these settings for every test, so they point at that test's own task list.
    SyncSettings m_settings;
    RadicaleServer m_server;
    // The calendar home found in initTestCase; init creates every task list under it.
    QUrl m_home;
};

// If the server fails to start or the home is not found, QTest skips every test, since none can
// run without a home.
void TestSyncRadicale::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    HttpDavTransport transport(RadicaleServer::kUser, RadicaleServer::kPassword);
    DavClient client(transport, m_server.url());
    SyncError fault;
    const auto home = CalDavDiscovery(client).calendarHome(&fault);
    QVERIFY2(home, qPrintable(sync_messages::errorText(fault)));
    m_home = *home;
}

// Each test syncs through a task list of its own, found again by discovery as a second
// device would.
void TestSyncRadicale::init()
{
    SyncError error;
    HttpDavTransport transport(RadicaleServer::kUser, RadicaleServer::kPassword);
    DavClient client(transport, m_server.url());
    CalDavDiscovery discovery(client);
    // Joining the test function with the data tag gives each row a list of its own, for example
    // "conflicts" with "delete on both".
    const QString name =
        QStringLiteral("Orvelle %1 %2").arg(QTest::currentTestFunction(), QTest::currentDataTag());
    const auto created = discovery.createTaskList(m_home, name, &error);
    QVERIFY2(created, qPrintable(sync_messages::errorText(error)));
    const auto lists = discovery.taskLists(m_home, &error);
    QVERIFY2(lists, qPrintable(sync_messages::errorText(error)));
    // The list is found again by name in a fresh listing, and its URL must equal the one returned
    // on creation, just as a second device would have to locate it.
    const auto found = std::find_if(lists->cbegin(), lists->cend(),
                                    [&](const CalDavTaskList& l) { return l.name == name; });
    QVERIFY(found != lists->cend());
    QCOMPARE(found->url, created->url);
    m_settings = {m_server.url().toString(), RadicaleServer::kUser, found->url.toString(), name,
                  true};
}

void TestSyncRadicale::twoFoldersConverge()
{
    Device a(m_settings);
    Device b(m_settings);
    const PlanEvent task({.title = QStringLiteral("写周报"),
                          .startTime = at(17, 9),
                          .endTime = at(17, 10),
                          .location = QStringLiteral("办公室"),
                          .isImportant = true});
    const PlanEvent habit({.title = QStringLiteral("跑步"),
                           .startTime = at(1, 7),
                           .isHabit = true,
                           .streakDates = QList<QDateTime>{at(1, 0)}});
    const PlanEvent countdown(
        {.title = QStringLiteral("考试"), .isCountdown = true, .deadline = at(30, 9)});
    const PlanEvent doomed({.title = QStringLiteral("取消的会"), .startTime = at(18, 14)});
    // A holds four events and B holds one. A's first sync creates 4, B then receives those 4 and
    // creates its own 1, and A's next sync takes B's event, leaving 5 on each side.
    for (const PlanEvent& e : {task, habit, countdown, doomed})
        a.put(e);
    const PlanEvent onlyOnB({.title = QStringLiteral("买菜"), .isUrgent = true});
    b.put(onlyOnB);

    SyncReport report = a.sync();
    QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    QCOMPARE(report.created, 4);
    report = b.sync();
    QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    QCOMPARE(report.received, 4);
    QCOMPARE(report.created, 1);
    QVERIFY2(a.sync().isSuccess(), "");
    QCOMPARE(a.plan().size(), 5);
    QCOMPARE(b.plan(), a.plan());

    // Edit, complete, check in, move on the board, delete: on both sides.
    b.put(b.event(task.id()).copyWith(
        {.title = QStringLiteral("写周报（终稿）"), .isCompleted = true}));
    b.put(b.event(habit.id()).copyWith({.streakDates = QList<QDateTime>{at(1, 0), at(2, 0)}}));
    a.put(a.event(onlyOnB.id()).copyWith({.isImportant = true, .isUrgent = false}));
    a.remove(doomed.id());
    // The order B, A, B lets B send its edits, then A send its own and take B's, then B take A's.
    // No item may be skipped along the way.
    for (Device* d : {&b, &a, &b}) {
        report = d->sync();
        QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
        QVERIFY(report.skipped.isEmpty());
    }
    // The five events minus the one A deleted leave four.
    QCOMPARE(a.plan().size(), 4);
    QCOMPARE(b.plan(), a.plan());
    QCOMPARE(a.event(task.id()).isCompleted(), true);
    QCOMPARE(a.event(habit.id()).streakDates()->size(), 2);
    QCOMPARE(b.event(onlyOnB.id()).isImportant(), true);

    // Nothing left to send or take.
    report = a.sync();
    // A further sync with no local change must neither send nor take anything, so all five
    // counters add up to zero.
    QCOMPARE(report.created + report.updated + report.deleted + report.received + report.removed,
             0);
}

void TestSyncRadicale::conflicts_data()
{
    QTest::addColumn<QString>("onA");        // what A does, and A syncs first
    QTest::addColumn<QString>("onB");        // what B does before it syncs
    QTest::addColumn<QStringList>("titles"); // both devices end with these, sorted

    // A syncs first, so A's title holds the event and B's different edit survives only as a
    // suffixed copy.
    QTest::newRow("edit against edit")
        << "edit"
        << "edit" << QStringList{"A 的标题", "B 的标题" + kCopySuffix};
    // Equal titles from both sides merge into one event, with no copy.
    QTest::newRow("same edit on both") << "edit"
                                       << "same" << QStringList{"A 的标题"};
    // An edit outlives a delete whichever side syncs first. A delete against no change, or against
    // another delete, removes the event everywhere.
    QTest::newRow("delete against edit") << "delete"
                                         << "edit" << QStringList{"B 的标题"};
    QTest::newRow("edit against delete") << "edit"
                                         << "delete" << QStringList{"A 的标题"};
    QTest::newRow("delete against nothing") << "delete"
                                            << "none" << QStringList{};
    QTest::newRow("nothing against delete") << "none"
                                            << "delete" << QStringList{};
    QTest::newRow("delete on both") << "delete"
                                    << "delete" << QStringList{};
}

void TestSyncRadicale::conflicts()
{
    QFETCH(QString, onA);
    QFETCH(QString, onB);
    QFETCH(QStringList, titles);
    Device a(m_settings);
    Device b(m_settings);
    // Both devices start from one synced event, so every later action works against the same known
    // version.
    const PlanEvent shared({.title = QStringLiteral("原标题"), .startTime = at(20, 9)});
    a.put(shared);
    QVERIFY(a.sync().isSuccess());
    QVERIFY(b.sync().isSuccess());

    // "same" writes A's title on B as well, so both sides edit to equal text. "none" leaves the
    // device untouched.
    const auto act = [&](Device& d, const QString& action, const QString& title) {
        if (action == QLatin1String("edit") || action == QLatin1String("same"))
            d.put(d.event(shared.id()).copyWith({.title = title}));
        else if (action == QLatin1String("delete"))
            d.remove(shared.id());
    };
    act(a, onA, QStringLiteral("A 的标题"));
    act(b, onB,
        onB == QLatin1String("same") ? QStringLiteral("A 的标题") : QStringLiteral("B 的标题"));
    // A, B, A: A sends first, B meets A's change and settles the clash, and A then takes whatever
    // B settled on.
    for (Device* d : {&a, &b, &a}) {
        const SyncReport report = d->sync();
        QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    }
    QCOMPARE(b.plan(), a.plan());
    QStringList got;
    for (const PlanEvent& e : a.events())
        got << e.title();
    // Sorted, because the table gives titles in sorted order and events() promises no order here.
    got.sort();
    QCOMPARE(got, titles);
    // The server's version keeps the event's place; only a copy gets a new id.
    if (!titles.isEmpty() && !titles.first().endsWith(kCopySuffix))
        QVERIFY(a.plan().contains(shared.id()));
}

void TestSyncRadicale::thirdClientTaskKeepsItsProperties()
{
    OtherClient other(RadicaleServer::kUser, RadicaleServer::kPassword);
    const QUrl resource = QUrl(m_settings.listUrl).resolved(QUrl(QStringLiteral("phone-1.ics")));
    const QByteArray vtodo = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//Tasks//EN\r\n"
                             "BEGIN:VTODO\r\nUID:phone-task-1\r\nDTSTAMP:20261201T000000Z\r\n"
                             "SUMMARY:手机上加的任务\r\nPRIORITY:1\r\n"
                             "X-PHONE-COLOUR:teal\r\nCATEGORIES:家里\r\n"
                             "END:VTODO\r\nEND:VCALENDAR\r\n";
    // If-None-Match: * allows the PUT only to create, so the 201 shows the resource was new.
    QCOMPARE(other.send("PUT", resource, vtodo, {{"If-None-Match", "*"}}).status, 201);

    Device a(m_settings);
    QVERIFY(a.sync().isSuccess());
    QCOMPARE(a.event(QStringLiteral("phone-task-1")).title(), QStringLiteral("手机上加的任务"));

    a.put(a.event(QStringLiteral("phone-task-1")).copyWith({.title = QStringLiteral("改过的")}));
    const SyncReport report = a.sync();
    QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    // The edit goes back as an update of the same resource, not as a new item.
    QCOMPARE(report.updated, 1);

    const OtherClient::Answer back = other.send("GET", resource);
    QCOMPARE(back.status, 200);
    const QString text = QString::fromUtf8(back.body);
    // Besides the new title, the other client's X- property and categories line must still be in
    // the item after the engine's update.
    QVERIFY2(text.contains(QStringLiteral("SUMMARY:改过的")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("X-PHONE-COLOUR:teal")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("CATEGORIES:家里")), qPrintable(text));
}

void TestSyncRadicale::unreadableEditOfAnotherClientBlocksNothing_data()
{
    QTest::addColumn<QString>("here");         // what A does while the server's item is unreadable
    QTest::addColumn<QStringList>("whileBad"); // A's titles then, sorted
    QTest::addColumn<QStringList>("repaired"); // both devices' titles once it is readable again

    // Unchanged here: A keeps the last good title and later takes the repair. Edited here: A's
    // edit becomes a suffixed copy that outlasts the repair. Deleted here: nothing is left until
    // the repair brings the event back.
    QTest::newRow("unchanged here") << "none" << QStringList{"原标题"} << QStringList{"修好了"};
    QTest::newRow("edited here") << "edit" << QStringList{"A 的标题" + kCopySuffix}
                                 << QStringList{"A 的标题" + kCopySuffix, "修好了"};
    QTest::newRow("deleted here") << "delete" << QStringList{} << QStringList{"修好了"};
}

// A third client writes the event's resource in a form Orvelle cannot read. The sync goes on
// past it, keeps the local side as for a conflict and leaves the other client's bytes alone.
void TestSyncRadicale::unreadableEditOfAnotherClientBlocksNothing()
{
    QFETCH(QString, here);
    QFETCH(QStringList, whileBad);
    QFETCH(QStringList, repaired);
    Device a(m_settings);
    Device b(m_settings);
    const PlanEvent shared({.title = QStringLiteral("原标题"), .startTime = at(22, 9)});
    const PlanEvent other({.title = QStringLiteral("不相干")});
    a.put(shared);
    QVERIFY(a.sync().isSuccess());
    QVERIFY(b.sync().isSuccess());

    OtherClient third(RadicaleServer::kUser, RadicaleServer::kPassword);
    QUrl resource(m_settings.listUrl);
    // The path comes from A's record of where it stored the event, so the third client overwrites
    // that exact item.
    resource.setPath(a.state().records().value(shared.id()).href);
    // Wraps property lines in a VTODO that carries the shared event's uid, so the server item
    // remains the same event.
    const auto vtodo = [&](const QByteArray& lines) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Third//EN\r\nBEGIN:VTODO\r\nUID:" +
               shared.id().toUtf8() + "\r\nDTSTAMP:20261201T000000Z\r\n" + lines +
               "END:VTODO\r\nEND:VCALENDAR\r\n";
    };
    // This sort-order line is what makes the item unreadable in this test; the repaired version
    // below leaves it out.
    const QByteArray unreadable = vtodo("SUMMARY:坏了\r\nX-ORVELLE-SORT-ORDER:first\r\n");
    QVERIFY(third.send("PUT", resource, unreadable).isSuccess());

    if (here == QLatin1String("edit"))
        a.put(a.event(shared.id()).copyWith({.title = QStringLiteral("A 的标题")}));
    else if (here == QLatin1String("delete"))
        a.remove(shared.id());
    a.put(other);
    SyncReport report = a.sync();
    QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    // The unrelated event is created every time, and an event edited here is created again as a
    // copy, which gives 2.
    QCOMPARE(report.created, here == QLatin1String("edit") ? 2 : 1);
    QVERIFY2(!report.skipped.isEmpty(), "the unreadable item is named");
    // A second sync while the item is still bad must write nothing at all.
    report = a.sync();
    QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    QCOMPARE(report.created + report.updated + report.deleted, 0);
    // The item still holds the third client's own text, so the engine never overwrote it.
    QVERIFY2(third.send("GET", resource).body.contains("X-ORVELLE-SORT-ORDER:first"),
             "the other client's item is left as it wrote it");
    const auto titles = [](const Device& d) {
        QStringList got;
        for (const PlanEvent& e : d.events())
            got << e.title();
        // Drops the unrelated event, so only the shared event and any copy of it are counted.
        got.removeOne(QStringLiteral("不相干"));
        got.sort();
        return got;
    };
    QCOMPARE(titles(a), whileBad);

    // Once the item reads again, syncing A, B, A lets both devices take the repaired title.
    QVERIFY(third.send("PUT", resource, vtodo("SUMMARY:修好了\r\n")).isSuccess());
    for (Device* d : {&a, &b, &a}) {
        report = d->sync();
        QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    }
    QCOMPARE(titles(a), repaired);
    QCOMPARE(b.plan(), a.plan());
    // The repair lands on the original id, so the shared event was never replaced by a new one.
    QCOMPARE(a.event(shared.id()).title(), QStringLiteral("修好了"));
}

void TestSyncRadicale::writesTheServerTookButNoRecordSaysSoAreNoConflict_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("Asia/Shanghai") << QByteArray("Asia/Shanghai");
    // The server may write back a time in a zone that is UTC as a UTC time.
    QTest::newRow("Etc/UTC") << QByteArray("Etc/UTC");
}

// As after a kill between the server's answers and saving the records: the next sync finds
// the server holding what the plan holds, and neither sends it again nor makes a copy.
void TestSyncRadicale::writesTheServerTookButNoRecordSaysSoAreNoConflict()
{
    QFETCH(QByteArray, zone);
    // Each row runs under the named local zone, so the times that at() builds are local times in
    // that zone.
    const LocalZone local(zone.constData());
    Device a(m_settings);
    a.put(PlanEvent(
        {.title = QStringLiteral("开会"), .startTime = at(21, 15), .endTime = at(21, 16)}));
    QVERIFY(a.sync().isSuccess());
    const QVariantMap before = a.plan();
    // Forgetting every record leaves the plan and the server equal, with no record tying them
    // together.
    a.state().clearRecords();

    const SyncReport report = a.sync();
    QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    // The engine has to match the server's item to the local event by its content, making no
    // conflict copy and no new create.
    QCOMPARE(report.conflicts, 0);
    QCOMPARE(report.created, 0);
    QCOMPARE(a.plan(), before);
    // After one more sync the state again records exactly the one event.
    QVERIFY(a.sync().isSuccess());
    QCOMPARE(a.state().records().size(), 1);
}

void TestSyncRadicale::serverWithoutSyncCollectionComparesEtags()
{
    // Every sync-collection REPORT gets a 501 from the proxy, and every other request passes
    // through, so B must find changes by some other means.
    InterceptingProxy proxy(m_server.url(), [](const QByteArray& head, const QByteArray& body) {
        return head.startsWith("REPORT ") && body.contains("sync-collection")
                   ? std::optional(answerOnly("501 Not Implemented"))
                   : std::nullopt;
    });
    SyncSettings viaProxy = m_settings;
    viaProxy.server = proxy.via(QUrl(m_settings.server)).toString();
    viaProxy.listUrl = proxy.via(QUrl(m_settings.listUrl)).toString();
    // Only B goes through the proxy; A talks to the server directly.
    Device a(m_settings);
    Device b(viaProxy);
    const PlanEvent kept({.title = QStringLiteral("保留")});
    const PlanEvent edited({.title = QStringLiteral("要改")});
    const PlanEvent deleted({.title = QStringLiteral("要删")});
    for (const PlanEvent& e : {kept, edited, deleted})
        a.put(e);
    QVERIFY(a.sync().isSuccess());
    SyncReport report = b.sync();
    QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    QCOMPARE(report.received, 3);

    a.put(a.event(edited.id()).copyWith({.title = QStringLiteral("改好了")}));
    a.remove(deleted.id());
    b.put(PlanEvent({.title = QStringLiteral("B 新加")}));
    QVERIFY(a.sync().isSuccess());
    report = b.sync();
    QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    // B still has to see A's one edit and one delete, and send its own new event.
    QCOMPARE(report.received, 1);
    QCOMPARE(report.removed, 1);
    QCOMPARE(report.created, 1);
    QVERIFY(a.sync().isSuccess());
    QCOMPARE(b.plan(), a.plan());
    QCOMPARE(a.plan().size(), 3);
    // Both of B's syncs sent a sync-collection REPORT that the proxy answered.
    QVERIFY(proxy.intercepted() >= 2);
}

void TestSyncRadicale::wrongPasswordChangesNothing()
{
    Device a(m_settings);
    const PlanEvent task({.title = QStringLiteral("留在本地")});
    a.put(task);
    const QVariantMap before = a.plan();
    const SyncReport report = a.sync(QStringLiteral("wrong"));
    QVERIFY(!report.isSuccess());
    // A refused login is reported as AuthRefused and must leave the local plan exactly as it was.
    QCOMPARE(report.error->problem, SyncProblem::AuthRefused);
    QCOMPARE(a.plan(), before);

    // With the right password, the same event then reaches a fresh device B unchanged.
    Device b(m_settings);
    QVERIFY(a.sync().isSuccess());
    QVERIFY(b.sync().isSuccess());
    QCOMPARE(b.plan(), before);
}

void TestSyncRadicale::serverFailureMidSyncIsRetriedWithNothingLost_data()
{
    QTest::addColumn<QByteArray>("method"); // the failing requests: of this method (any if empty)
    QTest::addColumn<int>("nth");           // the nth of them, or every one when 0
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<SyncProblem>("problem");
    QTest::addColumn<QString>("address"); // named in the sync's error, if any
    QTest::addColumn<int>("sentBefore");  // events the server took before it

    // The third PUT fails, so two of the five events are on the server when the sync stops.
    QTest::newRow("500 in the middle of the PUTs")
        << QByteArray("PUT") << 3 << answerOnly("500 Internal Server Error")
        << SyncProblem::ServerFailed << "" << 2;
    QTest::newRow("507 in the middle of the PUTs")
        << QByteArray("PUT") << 3 << answerOnly("507 Insufficient Storage") << SyncProblem::NoRoom
        << "" << 2;
    // The first REPORT fails before any PUT is made, so nothing has been sent.
    QTest::newRow("503 to the first report")
        << QByteArray("REPORT") << 1 << answerOnly("503 Service Unavailable")
        << SyncProblem::ServerFailed << "" << 0;
    // With no method and nth 0, every request gets the redirect. The sync stops at its first
    // request, and its error names the Location.
    QTest::newRow("task list moved to another host")
        << QByteArray() << 0
        << answerOnly("301 Moved Permanently", "Location: https://dav.example.org/ada/tasks/\r\n")
        << SyncProblem::Redirected << "https://dav.example.org/ada/tasks/" << 0;
    // The second PUT is redirected after one event has already been created.
    QTest::newRow("redirect of a PUT")
        << QByteArray("PUT") << 2
        << answerOnly("307 Temporary Redirect", "Location: https://dav.example.org/x.ics\r\n")
        << SyncProblem::Redirected << "https://dav.example.org/x.ics" << 1;
}

// The server fails one request: the sync stops with the reason, keeps what the server took,
// and the next sync sends the rest, each event once.
void TestSyncRadicale::serverFailureMidSyncIsRetriedWithNothingLost()
{
    QFETCH(QByteArray, method);
    QFETCH(int, nth);
    QFETCH(QByteArray, answer);
    QFETCH(SyncProblem, problem);
    QFETCH(QString, address);
    QFETCH(int, sentBefore);
    int seen = 0;
    bool failing = true;
    // An empty method matches every request. seen counts only the requests that match, so PUT with
    // nth 3 lets two PUTs through and answers the third. With nth 0, every matching request fails
    // while failing is true.
    InterceptingProxy proxy(m_server.url(), [&](const QByteArray& head, const QByteArray&) {
        if (!failing || !head.startsWith(method) || (++seen != nth && nth != 0))
            return std::optional<QByteArray>();
        return std::optional(answer);
    });
    SyncSettings viaProxy = m_settings;
    viaProxy.server = proxy.via(QUrl(m_settings.server)).toString();
    viaProxy.listUrl = proxy.via(QUrl(m_settings.listUrl)).toString();
    Device a(viaProxy);
    // Five events, so the counts that follow add up: sentBefore now and 5 - sentBefore on the
    // retry.
    for (int i = 0; i < 5; ++i)
        a.put(PlanEvent({.title = QStringLiteral("任务 %1").arg(i)}));
    const QVariantMap plan = a.plan();

    SyncReport report = a.sync();
    QVERIFY(!report.isSuccess());
    QCOMPARE(report.error->problem, problem);
    if (!address.isEmpty())
        QCOMPARE(report.error->address, address);
    QCOMPARE(report.created, sentBefore);
    QVERIFY(proxy.intercepted() > 0);
    // A failed sync must leave the local plan unchanged.
    QCOMPARE(a.plan(), plan);

    // With failures off, the proxy passes everything through. The retry sends only the rest, for
    // example 3 after the 500 among the PUTs, and the events the server already took cause no
    // conflicts.
    failing = false;
    report = a.sync();
    QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
    QCOMPARE(report.created, 5 - sentBefore);
    QCOMPARE(report.conflicts, 0);
    // B talks to the server directly and must end with exactly A's plan.
    Device b(m_settings);
    QVERIFY(b.sync().isSuccess());
    QCOMPARE(b.plan(), plan);
}

void TestSyncRadicale::serverStoppedMidSyncConvergesAfterRestart()
{
    Device a(m_settings);
    Device b(m_settings);
    const PlanEvent fromA({.title = QStringLiteral("A 的任务")});
    a.put(fromA);
    QVERIFY(a.sync().isSuccess());
    const PlanEvent fromB({.title = QStringLiteral("B 的任务")});
    b.put(fromB);

    // B takes A's task, then the server goes away before B sends its own.
    ServerStoppingLocal stopping(b.local(), m_server);
    const SyncReport cut = b.syncThrough(stopping);
    QVERIFY(!cut.isSuccess());
    // B's plan already holds A's task, written right after the server stopped.
    QVERIFY(b.plan().contains(fromA.id()));

    // A fails as well while the server is down.
    const SyncReport offline = a.sync();
    QVERIFY(!offline.isSuccess());

    QString error;
    // After the restart, B syncs first to send its own task and A then takes it; neither sync may
    // count a conflict.
    QVERIFY2(m_server.start(&error), qPrintable(error));
    for (Device* d : {&b, &a}) {
        const SyncReport report = d->sync();
        QVERIFY2(report.isSuccess(), qPrintable(describe(report)));
        QCOMPARE(report.conflicts, 0);
    }
    QCOMPARE(a.plan().size(), 2);
    QCOMPARE(b.plan(), a.plan());
}

QTEST_GUILESS_MAIN(TestSyncRadicale)
#include "tst_sync_radicale.moc"
