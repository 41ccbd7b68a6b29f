#include "intercepting_proxy.h"
#include "radicale_server.h"
#include "support/built_program.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

ProgramRun cli(const QStringList& args)
{
    return runBuiltProgram(ORVELLE_CLI_PATH, args);
}

QStringList titles(const QString& documents)
{
    const ProgramRun run =
        cli({QStringLiteral("export"), QStringLiteral("--documents"), documents});
    QStringList titles;
    for (const QJsonValue& e :
         QJsonDocument::fromJson(run.out).object().value(QLatin1String("plan_events")).toArray())
        titles << e.toObject().value(QLatin1String("title")).toString();
    titles.sort();
    return titles;
}

// As cli(), while this process goes on serving (a proxy of the test's own, say).
ProgramRun cliServing(const QStringList& args, QProcess& process)
{
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    process.start(builtProgram(ORVELLE_CLI_PATH), args);
    loop.exec();
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

ProgramRun cliServing(const QStringList& args)
{
    QProcess process;
    return cliServing(args, process);
}

const QString kCopySuffix = QStringLiteral("（冲突副本）");

// Runs a command and kills it with SIGKILL after up to maxMs, unless it ended before.
void runAndKill(const QStringList& args, int maxMs)
{
    QProcess process;
    process.start(builtProgram(ORVELLE_CLI_PATH), args);
    QVERIFY(process.waitForStarted(30000));
    if (!process.waitForFinished(QRandomGenerator::global()->bounded(maxMs))) {
        process.kill();
        QVERIFY(process.waitForFinished(30000));
    }
}

QByteArray tasksCalendar(int count, const QByteArray& version = {})
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n";
    for (int i = 0; i < count; ++i)
        text += "BEGIN:VTODO\r\nUID:seed-" + QByteArray::number(i) +
                "\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:seed " + QByteArray::number(i) + version +
                "\r\nEND:VTODO\r\n";
    return text + "END:VCALENDAR\r\n";
}

// Imports the tasks into the folder; with a version, the titles of those already there change.
void importTasks(const QString& documents, int count, const QByteArray& version = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tasks.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tasksCalendar(count, version));
    file.close();
    const ProgramRun run = cli({"import", path, "--documents", documents});
    QVERIFY2(run.exitCode == 0, run.err.constData());
}

} // namespace

class TestSyncCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectsThenSyncsWithStoredSettings();
    void refusals_data();
    void refusals();
    void killedSyncsConvergeWithNothingLostOrDuplicated();
    void killedBeforeHearingTheServerTookAnEditMakesNoCopy();

private:
    RadicaleServer m_server;
    QTemporaryDir m_a;
    QTemporaryDir m_b;
};

void TestSyncCommand::initTestCase()
{
    qputenv("ORVELLE_SYNC_PASSWORD", RadicaleServer::kPassword);
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
}

// The first folder creates the "Orvelle" list, the second finds it; later runs need no options.
void TestSyncCommand::connectsThenSyncsWithStoredSettings()
{
    const QString server = m_server.url().toString();
    QCOMPARE(cli({"add", "--documents", m_a.path(), "明天 写周报"}).exitCode, 0);
    ProgramRun run = cli(
        {"sync", "--documents", m_a.path(), "--server", server, "--user", RadicaleServer::kUser});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.contains("connected to the task list \"Orvelle\""), run.out.constData());
    QVERIFY2(run.out.contains("sent: 1 new"), run.out.constData());

    run = cli(
        {"sync", "--documents", m_b.path(), "--server", server, "--user", RadicaleServer::kUser});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.contains("received: 1 new or changed"), run.out.constData());
    QCOMPARE(titles(m_b.path()), titles(m_a.path()));

    QCOMPARE(cli({"add", "--documents", m_b.path(), "买菜"}).exitCode, 0);
    for (const QString& folder : {m_b.path(), m_a.path()}) {
        run = cli({"sync", "--documents", folder});
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }
    QCOMPARE(titles(m_a.path()), (QStringList{"买菜", "写周报"}));
    QCOMPARE(titles(m_b.path()), titles(m_a.path()));
}

void TestSyncCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args"); // after "sync --documents DIR"
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    const QString server = m_server.url().toString();
    QTest::newRow("not set up") << QStringList{} << QByteArray("secret") << 1
                                << QByteArray("sync is not set up");
    QTest::newRow("user without server") << QStringList{"--user", "ada"} << QByteArray("secret")
                                         << 2 << QByteArray("--server and --user together");
    QTest::newRow("plain http elsewhere")
        << QStringList{"--server", "http://example.com/", "--user", "ada"} << QByteArray("secret")
        << 2 << QByteArray("must use https");
    QTest::newRow("wrong password")
        << QStringList{"--server", server, "--user", "ada"} << QByteArray("wrong") << 1
        << QByteArray("user name or password (401)");
    QTest::newRow("unknown list") << QStringList{"--server", server,   "--user",
                                                 "ada",      "--list", "没有这个"}
                                  << QByteArray("secret") << 1 << QByteArray("no task list named");
}

void TestSyncCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, password);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QTemporaryDir documents;
    qputenv("ORVELLE_SYNC_PASSWORD", password);
    const ProgramRun run = cli(QStringList{"sync", "--documents", documents.path()} + args);
    qputenv("ORVELLE_SYNC_PASSWORD", RadicaleServer::kPassword);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
}

// Syncs killed at random moments, with changes on both sides in between; a sync after them
// brings both folders to the same plan, every task once.
void TestSyncCommand::killedSyncsConvergeWithNothingLostOrDuplicated()
{
    RadicaleServer server; // a server of its own: the list starts empty
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QTemporaryDir a;
    QTemporaryDir b;
    const QString seeds = a.filePath(QStringLiteral("seeds.ics"));
    QFile seedFile(seeds);
    QVERIFY(seedFile.open(QIODevice::WriteOnly));
    seedFile.write(tasksCalendar(40));
    seedFile.close();
    QCOMPARE(cli({"import", seeds, "--documents", a.path()}).exitCode, 0);
    for (const QString& folder : {a.path(), b.path()}) {
        const ProgramRun run = cli({"sync", "--documents", folder, "--server",
                                    server.url().toString(), "--user", RadicaleServer::kUser});
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }

    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        QCOMPARE(cli({"add", "--documents", a.path(), QStringLiteral("甲 %1").arg(round)}).exitCode,
                 0);
        QCOMPARE(cli({"add", "--documents", b.path(), QStringLiteral("乙 %1").arg(round)}).exitCode,
                 0);
        runAndKill({"sync", "--documents", a.path()}, 1500);
        runAndKill({"sync", "--documents", b.path()}, 1500);
    }
    for (const QString& folder : {a.path(), b.path(), a.path()}) {
        const ProgramRun run = cli({"sync", "--documents", folder});
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }
    const QStringList plan = titles(a.path());
    QCOMPARE(titles(b.path()), plan);
    QVERIFY2(plan.size() == 40 + 2 * kRounds, qPrintable(plan.join(u'|')));
    QCOMPARE(QSet<QString>(plan.cbegin(), plan.cend()).size(), plan.size());
    QVERIFY(std::none_of(plan.cbegin(), plan.cend(),
                         [](const QString& t) { return t.endsWith(kCopySuffix); }));
}

// The server takes an edit and the sync is killed before it hears so; the event is edited again.
// The next sync knows the server's version as its own: no copy, the newest title everywhere.
void TestSyncCommand::killedBeforeHearingTheServerTookAnEditMakesNoCopy()
{
    RadicaleServer server; // a server of its own: the list starts empty
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    InterceptingProxy proxy(server.url(), [](const QByteArray&, const QByteArray&) {
        return std::optional<QByteArray>();
    });
    QTemporaryDir a;
    constexpr int kTasks = 3;
    importTasks(a.path(), kTasks);
    ProgramRun run =
        cliServing({"sync", "--documents", a.path(), "--server", proxy.via(server.url()).toString(),
                    "--user", RadicaleServer::kUser});
    QVERIFY2(run.exitCode == 0, run.err.constData());

    importTasks(a.path(), kTasks, " v2");
    QProcess killed;
    proxy.setRelay([&killed](const QByteArray& head) {
        if (!head.startsWith("PUT"))
            return true;
        killed.kill();
        return false;
    });
    cliServing({"sync", "--documents", a.path()}, killed);
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    proxy.setRelay({});

    importTasks(a.path(), kTasks, " v3");
    run = cliServing({"sync", "--documents", a.path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(!run.out.contains("conflicts"), run.out.constData());
    QTemporaryDir b;
    run = cliServing({"sync", "--documents", b.path(), "--server",
                      proxy.via(server.url()).toString(), "--user", RadicaleServer::kUser});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QStringList newest{"seed 0 v3", "seed 1 v3", "seed 2 v3"};
    QCOMPARE(titles(a.path()), newest);
    QCOMPARE(titles(b.path()), newest);
}

QTEST_GUILESS_MAIN(TestSyncCommand)
#include "tst_sync_command.moc"
