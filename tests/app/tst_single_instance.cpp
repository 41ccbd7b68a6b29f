/*
 * Tests the single-instance server that a running app listens with, together with the separate
 * command-line client, against a scratch app on a fixed clock. Each test gets a fresh app and a
 * server listening on a name derived from the app's documents folder. The server counts show
 * requests and stores added text in the app's plan store. Requests are written as raw lines over a
 * local socket and read while this thread's event loop serves them. The client runs as a child
 * process that is waited on through a spy, so the same loop keeps answering.
 */
#include "app/single_instance.h"
#include "models/day_rules.h"
#include "providers/app_boxes.h"
#include "providers/plan_provider.h"
#include "support/scratch_app.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime kNow(QDate(2025, 3, 10), QTime(9, 0), Qt::LocalTime);

// Runs orvelle-cli while this thread's event loop keeps serving the socket.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 20 seconds on the finished signal, which spins this thread's event loop so the
// in-process server can answer the client. On timeout the result is exitCode -1 with empty output.
CliRun runCli(const QStringList& args)
{
    QProcess cli;
    QSignalSpy finished(&cli, &QProcess::finished);
    cli.start(QStringLiteral(ORVELLE_CLI_PATH), args);
    if (!finished.wait(20000))
        return {};
    // Standard output is trimmed because it carries the new event's id, which is used as a lookup
    // key as it stands.
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(cli.readAllStandardError())};
}

} // namespace

// A running instance over temporary boxes (fixed clock, 03-10 09:00), answering on its socket.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_app.emplace([] { return kNow; });
        QVERIFY2(m_app->isOpen(), qPrintable(m_app->error()));
        m_shown = 0;
        // The show callback only counts calls. Adds go to this app's scope.
        m_server.emplace([this] { ++m_shown; }, addingTo(m_app->scope()));
        QString listenError;
        QVERIFY2(m_server->listen(name(), &listenError), qPrintable(listenError));
    }

    void cleanup()
    {
        // The server goes first because it was built over the app's scope.
        m_server.reset();
        m_app.reset();
    }

    void showAsksTheRunningInstance()
    {
        QCOMPARE(request("show\n"), QByteArray("ok\n"));
        QCOMPARE(m_shown, 1);
    }

    void addAnswersWithTheStoredId()
    {
        const QByteArray answer = request("add 明天下午3点 开会 在会议室 紧急\n");
        // A successful add answers "ok " followed by the stored id, so everything after the
        // three-character prefix is the id.
        QVERIFY2(answer.startsWith("ok "), answer.constData());
        const QString id = QString::fromUtf8(answer.mid(3).trimmed());
        const auto event = m_app->scope().planEvents().find(id);
        QVERIFY(event);
        QCOMPARE(event->title(), QStringLiteral("开会"));
        QVERIFY(event->isUrgent());
        // With the clock at 10 March 09:00, the phrase for tomorrow at 3 p.m. resolves to 11 March
        // 15:00.
        QCOMPARE(event->startTime(), std::optional(QDateTime(QDate(2025, 3, 11), QTime(15, 0))));
        QCOMPARE(event->location(), std::optional(QStringLiteral("会议室")));
    }

    void badRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("unknown verb")
            << QByteArray("delete all\n") << QByteArray("error unknown request\n");
        QTest::newRow("verb without its space")
            << QByteArray("add\n") << QByteArray("error unknown request\n");
        // Both ordinary spaces and an ideographic space count as blank.
        QTest::newRow("blank phrase")
            << QByteArray("add  \u3000\n") << QByteArray("error empty text\n");
        QTest::newRow("not UTF-8")
            << QByteArray("add \xff\xfe\n") << QByteArray("error request is not UTF-8\n");
        // 5004 bytes with no newline. The answer must still come back, so the limit is enforced
        // before the line ends.
        QTest::newRow("too long") << QByteArray("add ") + QByteArray(5000, 'x')
                                  << QByteArray("error request too long\n");
    }

    void badRequestsAreRefused()
    {
        QFETCH(QByteArray, line);
        QTEST(request(line), "answer");
        // A refused request must neither store an event nor show the window.
        QCOMPARE(m_app->scope().planEvents().count(), 0);
        QCOMPARE(m_shown, 0);
    }

    // A socket file left by an instance that died does not keep the next one from listening.
    void replacesAStaleSocket()
    {
        // Stops the listener, then puts an ordinary file at the socket path so the new server
        // finds a leftover there.
        m_server.reset();
        QFile stale(name());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        m_server.emplace([this] { ++m_shown; }, addingTo(m_app->scope()));
        QString error;
        QVERIFY2(m_server->listen(name(), &error), qPrintable(error));
        QCOMPARE(request("show\n"), QByteArray("ok\n"));
    }

    void separateFoldersHaveSeparateSockets()
    {
        QTemporaryDir other;
        // The name follows the folder: another folder gives a different name, while the same
        // folder spelled with a trailing "/." gives the same name. Asking a name nobody listens on
        // reports NotRunning within the 1000 ms limit.
        QVERIFY(singleinstance::serverName(other.path()) != name());
        QCOMPARE(singleinstance::serverName(m_app->documents() + QStringLiteral("/.")), name());
        QCOMPARE(singleinstance::ask(singleinstance::serverName(other.path()),
                                     QStringLiteral("show"), 1000)
                     .status,
                 singleinstance::Answer::Status::NotRunning);
    }

    void cliHandsTheTextToTheRunningApp()
    {
        // The running app parses the text with its fixed clock, so "8 p.m." lands on 10 March at
        // 20:00. With no title word left, the default title is expected.
        const CliRun run = runCli({QStringLiteral("add"), QStringLiteral("--documents"),
                                   m_app->documents(), QStringLiteral("晚上8点 去健身房")});
        QCOMPARE(run.exitCode, 0);
        const auto event = m_app->scope().planEvents().find(run.out);
        QVERIFY2(event, qPrintable(run.out + run.err));
        QCOMPARE(event->title(), QStringLiteral("新任务"));
        QCOMPARE(event->location(), std::optional(QStringLiteral("健身房")));
        QCOMPARE(event->startTime(), std::optional(QDateTime(QDate(2025, 3, 10), QTime(20, 0))));
    }

    void cliAddsItselfWithoutTheApp()
    {
        // A fresh folder with no instance listening, so the client must open the boxes and write
        // the event itself.
        QTemporaryDir documents;
        const CliRun run = runCli({QStringLiteral("add"), QStringLiteral("--documents"),
                                   documents.path(), QStringLiteral("重要 写报告")});
        QCOMPARE(run.exitCode, 0);

        AppBoxes boxes;
        box::OpenError error;
        QVERIFY2(boxes.open(documents.path(), &error), qPrintable(error.message));
        // The store is read straight from the opened boxes, with no ScratchApp involved.
        const auto event = PlanEventsNotifier(boxes.planEvents).find(run.out);
        QVERIFY2(event, qPrintable(run.out + run.err));
        QCOMPARE(event->title(), QStringLiteral("写报告"));
        QVERIFY(event->isImportant());
        // No time: today 00:00 to 01:00, as the sheet opens on a fresh start.
        const QDateTime today = dayrules::day(QDateTime::currentDateTime());
        QCOMPARE(event->startTime(), std::optional(today));
        QCOMPARE(event->endTime(), std::optional(today.addSecs(3600)));
    }

    void cliWithLockedDataAndNoAnswer()
    {
        m_server.reset(); // the boxes stay open and locked
        const CliRun run = runCli({QStringLiteral("add"), QStringLiteral("--documents"),
                                   m_app->documents(), QStringLiteral("开会")});
        // Exit code 3 marks data held by a running app whose server does not answer. Nothing may
        // be stored.
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QStringLiteral("no running Orvelle answered")),
                 qPrintable(run.err));
        QCOMPARE(m_app->scope().planEvents().count(), 0);
    }

    void cliUsageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no text") << QStringList{};
        QTest::newRow("blank text") << QStringList{QStringLiteral(" \u3000")};
        QTest::newRow("two lines") << QStringList{QStringLiteral("开会\n紧急")};
        QTest::newRow("two texts") << QStringList{QStringLiteral("开会"), QStringLiteral("紧急")};
        QTest::newRow("too long") << QStringList{QString(5000, u'x')};
    }

    void cliUsageErrors()
    {
        QFETCH(QStringList, args);
        const CliRun run = runCli(
            QStringList{QStringLiteral("add"), QStringLiteral("--documents"), m_app->documents()} +
            args);
        // Each of these arguments fails with exit code 2 before anything reaches the store.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(m_app->scope().planEvents().count(), 0);
    }

private:
    QString name() const { return singleinstance::serverName(m_app->documents()); }

    // One raw request line, answered while this test's event loop runs the server.
    QByteArray request(const QByteArray& line)
    {
        // Allows up to 2 s to connect, then reads in 5 ms waits that let the server run. The loop
        // stops at a newline, a closed socket or the 5 s deadline, and whatever is left is
        // appended afterwards.
        QLocalSocket socket;
        socket.connectToServer(name());
        if (!socket.waitForConnected(2000))
            return "not connected";
        socket.write(line);
        QByteArray answer;
        const QDeadlineTimer deadline(5000);
        while (!answer.endsWith('\n') && socket.state() != QLocalSocket::UnconnectedState &&
               !deadline.hasExpired()) {
            QTest::qWait(5);
            answer += socket.readAll();
        }
        return answer + socket.readAll();
    }

    // Held in optionals so init can rebuild the app and server for each test and cleanup can
    // destroy them in order.
    std::optional<ScratchApp> m_app;
    std::optional<SingleInstanceServer> m_server;
    int m_shown = 0;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
