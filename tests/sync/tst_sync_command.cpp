#include "radicale_server.h"
#include "support/built_program.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestSyncCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectsThenSyncsWithStoredSettings();
    void refusals_data();
    void refusals();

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

QTEST_GUILESS_MAIN(TestSyncCommand)
#include "tst_sync_command.moc"
