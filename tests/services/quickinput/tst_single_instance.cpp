/*
 * Drives the single-instance socket through three clients: raw QLocalSocket request lines,
 * singleinstance::ask, and the built orvelle-cli program. The server runs in this process over a
 * ScratchApp and answers show, ping, quick-add and add. Server and test share one thread, so every
 * wait (qWait, QSignalSpy::wait, qWaitFor) spins the event loop to let the server accept and
 * answer. Socket placement is steered through XDG_RUNTIME_DIR and TMPDIR with ScopedEnv. Checks
 * that need a second user fork a child that drops to nobody, and they are skipped unless the test
 * runs as root. init builds the app and then the server; cleanup removes them in the reverse
 * order.
 */
#include "models/day_rules.h"
#include "providers/app_boxes.h"
#include "providers/plan_provider.h"
#include "services/quickinput/single_instance.h"
#include "support/built_program.h"
#include "support/scratch_app.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The fixture app's clock always returns this moment, so the add answers have fixed dates: 明天下午3点
// becomes 2025-03-11 15:00.
const QDateTime kNow(QDate(2025, 3, 10), QTime(9, 0), Qt::LocalTime);
// Used as both the uid and the gid of the forked children and of the directories given away in
// socketDirectory.
constexpr uid_t kNobody = 65534;

// Sets an environment variable (or unsets it, given a null value) until the end of the scope.
class ScopedEnv
{
public:
    // Remembers whether the variable was set and its old value before changing it, so the
    // destructor can tell "was empty" apart from "was unset".
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_saved(qgetenv(name))
    {
        // A null QByteArray unsets the variable; an empty but non-null one sets it to the empty
        // string.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // Restores exactly the earlier state: the old value when one was set, otherwise no
        // variable at all.
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    // Copying is deleted because two copies would each restore the variable when they are
    // destroyed.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is stored, so the name must outlive the object; the string literals passed
    // here do.
    const char* m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

// Runs `body` in a child process as user nobody; the child gives up after 30 s. Only for root.
pid_t forkAsNobody(const std::function<int()>& body)
{
    // The parent gets the child's pid back at once and goes on serving its event loop while the
    // child runs body.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // A child that hangs is killed by SIGALRM after 30 s. exitCodeOf then sees no normal exit and
    // reports -1.
    alarm(30);
    // The groups and gid must be dropped before the uid; once the uid is nobody, the process may
    // no longer change its gid. A failure to drop exits with 100, a code no body here returns.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
        _exit(100);
    // _exit skips the parent's atexit handlers and Qt teardown, which the forked copy must not
    // run.
    _exit(body());
}

// The child's exit code, while this thread's event loop keeps running; -1 when it did not end.
int exitCodeOf(pid_t pid)
{
    int status = 0;
    // Polls waitpid with WNOHANG inside qWaitFor, so this thread keeps answering the child's
    // socket calls. The 40 s limit is longer than the child's 30 s alarm, so a child killed by the
    // alarm is still reaped here.
    if (!QTest::qWaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 40000))
        return -1;
    // A child killed by a signal, such as the alarm, counts as -1 and not as any exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un socketAddress(const QByteArray& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and at most size − 1 bytes are copied, so sun_path always ends in
    // a zero byte. A longer path is cut short.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    return address;
}

// Runs orvelle-cli while this thread's event loop keeps serving the socket.
struct CliRun
{
    // Stays -1 when the program did not finish within 20 s, because runCli then returns a default
    // CliRun.
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& args)
{
    // The process runs under this thread's event loop. finished.wait spins that loop, so the
    // in-process server can answer the CLI while it waits.
    QProcess cli;
    QSignalSpy finished(&cli, &QProcess::finished);
    cli.start(builtProgram(ORVELLE_CLI_PATH), args);
    if (!finished.wait(20000))
        return {};
    // Standard output is trimmed so that it can be used directly as an event id; standard error is
    // kept as it is, for failure messages.
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(cli.readAllStandardError())};
}

} // namespace

// A running instance over temporary boxes (fixed clock, 03-10 09:00), answering on its socket.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every socket name in this test case is derived under this temporary runtime directory.
        // It lives until the last test has run.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void init()
    {
        // A fresh app for every test, with its clock fixed at kNow, so no test sees events stored
        // by another.
        m_app.emplace([] { return kNow; });
        QVERIFY2(m_app->isOpen(), qPrintable(m_app->error()));
        m_shown = 0;
        // Each show request raises m_shown. The add handler comes from the app's scope, so added
        // events appear in m_app->scope().planEvents().
        m_server.emplace([this] { ++m_shown; }, addingTo(m_app->scope()));
        QString listenError;
        // On failure the test stops with the reason serverName or listen gave.
        QVERIFY2(m_server->listen(name(), &listenError), qPrintable(listenError));
    }

    void cleanup()
    {
        // The server was built from the app's scope, so it is destroyed first, before the app.
        m_server.reset();
        m_app.reset();
    }

    void showAsksTheRunningInstance()
    {
        QCOMPARE(request("show\n"), QByteArray("ok\n"));
        QCOMPARE(m_shown, 1);
    }

    void quickAddIsServedOnceTheAppTakesIt()
    {
        // Until a quick-add handler is set, the verb is answered like any unknown request.
        QCOMPARE(request("quick-add\n"), QByteArray("error unknown request\n"));
        int quickAdds = 0;
        m_server->setQuickAdd([&quickAdds] { ++quickAdds; });
        QCOMPARE(request("quick-add\n"), QByteArray("ok\n"));
        QCOMPARE(quickAdds, 1);
        // A quick-add must not also count as a show.
        QCOMPARE(m_shown, 0);
    }

    // The login start asks whether an instance runs, and that must change nothing.
    void pingOnlyAnswers()
    {
        int quickAdds = 0;
        m_server->setQuickAdd([&quickAdds] { ++quickAdds; });
        QCOMPARE(request("ping\n"), QByteArray("ok\n"));
        QCOMPARE(m_shown, 0);
        QCOMPARE(quickAdds, 0);
        // No event may be stored as a side effect of ping.
        QCOMPARE(m_app->scope().planEvents().count(), 0);
    }

    void addAnswersWithTheStoredId()
    {
        const QByteArray answer = request("add 明天下午3点 开会 在会议室 紧急\n");
        // A successful add answers "ok ", then the new id, then a line end; mid(3) drops the "ok "
        // prefix.
        QVERIFY2(answer.startsWith("ok "), answer.constData());
        const QString id = QString::fromUtf8(answer.mid(3).trimmed());
        const auto event = m_app->scope().planEvents().find(id);
        QVERIFY(event);
        QCOMPARE(event->title(), QStringLiteral("开会"));
        QVERIFY(event->isUrgent());
        // At kNow (03-10 09:00), 明天下午3点 is 03-11 15:00. 在会议室 becomes the location and 紧急 sets the
        // urgent flag.
        QCOMPARE(event->startTime(), std::optional(QDateTime(QDate(2025, 3, 11), QTime(15, 0))));
        QCOMPARE(event->location(), std::optional(QStringLiteral("会议室")));
    }

    void badRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("unknown verb")
            << QByteArray("delete all\n") << QByteArray("error unknown request\n");
        // Without its space, "add" is not the verb; the server does not read it as an add with
        // empty text.
        QTest::newRow("verb without its space")
            << QByteArray("add\n") << QByteArray("error unknown request\n");
        // The two spaces and the ideographic space between "add " and the line end all count as
        // blank, so the text is empty.
        QTest::newRow("blank phrase")
            << QByteArray("add  \u3000\n") << QByteArray("error empty text\n");
        QTest::newRow("not UTF-8")
            << QByteArray("add \xff\xfe\n") << QByteArray("error request is not UTF-8\n");
        // This request has no line end at all, so the refusal comes from its length alone, before
        // any line is complete.
        QTest::newRow("too long") << QByteArray("add ") + QByteArray(5000, 'x')
                                  << QByteArray("error request too long\n");
    }

    void badRequestsAreRefused()
    {
        QFETCH(QByteArray, line);
        // QTEST compares the answer with the "answer" column of the current row.
        QTEST(request(line), "answer");
        QCOMPARE(m_app->scope().planEvents().count(), 0);
        QCOMPARE(m_shown, 0);
    }

    // A socket file left by an instance that died does not keep the next one from listening.
    void replacesAStaleSocket()
    {
        // Left behind is the situation after a crash: no server, but a plain file at the socket's
        // path.
        m_server.reset();
        QFile stale(name());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        // The new server must clear the file and listen in its place; the show request below
        // proves that it answers.
        m_server.emplace([this] { ++m_shown; }, addingTo(m_app->scope()));
        QString error;
        QVERIFY2(m_server->listen(name(), &error), qPrintable(error));
        QCOMPARE(request("show\n"), QByteArray("ok\n"));
    }

    void separateFoldersHaveSeparateSockets()
    {
        QTemporaryDir other;
        QVERIFY(nameFor(other.path()) != name());
        // A trailing "/." gives the same name, so the folder path is normalised before the name is
        // derived from it.
        QCOMPARE(nameFor(m_app->documents() + QStringLiteral("/.")), name());
        // Nothing listens on the other folder's name, so ask reports NotRunning instead of timing
        // out.
        QCOMPARE(singleinstance::ask(nameFor(other.path()), QStringLiteral("show"), 1000).status,
                 singleinstance::Answer::Status::NotRunning);
    }

    // The socket lives only in a directory no other user can enter or swap. Without
    // XDG_RUNTIME_DIR that is a directory of our own in the temporary folder.
    void socketDirectory_data()
    {
        QTest::addColumn<bool>("runtimeSet");
        QTest::addColumn<QString>("prepare"); // what stands at the directory's place beforehand
        QTest::addColumn<QString>("refusal"); // empty when the directory is used

        QTest::newRow("runtime dir") << true << "private dir"
                                     << "";
        QTest::newRow("runtime dir open to others") << true << "dir 0755"
                                                    << "mode 755";
        QTest::newRow("runtime dir through a symlink") << true << "symlink"
                                                       << "symbolic link";
        QTest::newRow("runtime dir of another user") << true << "nobody's dir"
                                                     << "belongs to";
        QTest::newRow("fallback made") << false << "nothing"
                                       << "";
        QTest::newRow("fallback kept") << false << "private dir"
                                       << "";
        QTest::newRow("fallback open to others") << false << "dir 0755"
                                                 << "mode 755";
        QTest::newRow("fallback is a symlink") << false << "symlink"
                                               << "symbolic link";
        QTest::newRow("fallback is a file") << false << "file"
                                            << "not a directory";
        QTest::newRow("fallback of another user") << false << "nobody's dir"
                                                  << "belongs to";
    }

    void socketDirectory()
    {
        QFETCH(bool, runtimeSet);
        QFETCH(QString, prepare);
        QFETCH(QString, refusal);
        QTemporaryDir temp;
        // With XDG_RUNTIME_DIR set, the socket directory is that variable itself. Without it, the
        // directory is orvelle-<effective uid> under TMPDIR, which is pointed at temp further
        // down.
        const QString place = runtimeSet
                                  ? temp.filePath(QStringLiteral("run"))
                                  : temp.filePath(QStringLiteral("orvelle-%1").arg(geteuid()));
        const QByteArray placePath = QFile::encodeName(place);
        if (prepare == QLatin1String("private dir") || prepare == QLatin1String("dir 0755") ||
            prepare == QLatin1String("nobody's dir")) {
            // mkdir's mode is reduced by the umask, so the chmod after it sets 0755 or 0700
            // exactly.
            QCOMPARE(mkdir(placePath, prepare == QLatin1String("dir 0755") ? 0755 : 0700), 0);
            QCOMPARE(chmod(placePath, prepare == QLatin1String("dir 0755") ? 0755 : 0700), 0);
            if (prepare == QLatin1String("nobody's dir")) {
                if (geteuid() != 0)
                    QSKIP("needs root to give a directory to another user");
                // The directory is private (0700) but owned by nobody, so only its owner decides
                // whether it is refused.
                QCOMPARE(chown(placePath, kNobody, kNobody), 0);
            }
        } else if (prepare == QLatin1String("symlink")) {
            const QByteArray target = QFile::encodeName(temp.filePath(QStringLiteral("real")));
            QCOMPARE(mkdir(target, 0700), 0);
            // The link points to a real 0700 directory, so the link itself is the only reason for
            // a refusal.
            QCOMPARE(symlink(target, placePath), 0);
        } else if (prepare == QLatin1String("file")) {
            QFile file(place);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A null value unsets the variable, which makes serverName fall back to TMPDIR. Both
        // variables are restored at the end of the test, before temp is removed.
        const ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeSet ? placePath : QByteArray());
        const ScopedEnv tmp("TMPDIR", QFile::encodeName(temp.path()));

        QString problem;
        const QString socket = singleinstance::serverName(m_app->documents(), &problem);
        if (!refusal.isEmpty()) {
            QVERIFY2(socket.isEmpty(), qPrintable(socket));
            // The refusal must name both its reason and the path it looked at.
            QVERIFY2(problem.contains(refusal) && problem.contains(place), qPrintable(problem));
            return;
        }
        QVERIFY2(!socket.isEmpty(), qPrintable(problem));
        QCOMPARE(QFileInfo(socket).path(), place);
        struct stat status = {};
        // lstat does not follow links, so a symlink left in place would fail S_ISDIR. In the
        // "fallback made" row, this also checks the directory that serverName created.
        QCOMPARE(lstat(placePath, &status), 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
    }

    // A client that does not finish its request line is dropped, and nothing is done for it.
    void dropsAClientThatSendsNoLine_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("a line without its end") << QByteArray("show");
    }

    void dropsAClientThatSendsNoLine()
    {
        QFETCH(QByteArray, sent);
        QTemporaryDir documents;
        const QString quick = nameFor(documents.path());
        // Unlike the fixture's server, this one is built with 200 as its third argument. It
        // listens on a name of its own, so m_server does not take part.
        SingleInstanceServer server([this] { ++m_shown; }, addingTo(m_app->scope()), 200);
        QString error;
        QVERIFY2(server.listen(quick, &error), qPrintable(error));

        QLocalSocket client;
        // The client either sends nothing or sends "show" without its line end. The server must
        // close the connection, give no answer and not call show.
        client.connectToServer(quick);
        QVERIFY(client.waitForConnected(2000));
        client.write(sent);
        // QTRY_COMPARE spins the event loop, which gives the server the time it needs to drop the
        // client.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 20000);
        QCOMPARE(client.readAll(), QByteArray());
        QCOMPARE(m_shown, 0);
    }

    // Nothing serves the request here (this thread's loop is blocked in ask): it must give up.
    void askGivesUpOnASilentServer()
    {
        QTemporaryDir documents;
        QLocalServer silent;
        // The QLocalServer accepts at the kernel level, but nothing ever reads or answers, because
        // ask blocks this thread.
        QVERIFY(silent.listen(nameFor(documents.path())));
        const auto answer =
            singleinstance::ask(silent.fullServerName(), QStringLiteral("show"), 300);
        QCOMPARE(answer.status, singleinstance::Answer::Status::NoAnswer);
    }

    void addAnswersAFailedWriteWithItsError()
    {
        // Closing the plan-events box makes the next save fail.
        m_app->boxes().planEvents->close();
        // The box's own error message is passed on after "error not saved: ".
        QCOMPARE(request("add 明天 开会\n"),
                 QByteArray("error not saved: Box has already been closed.\n"));
        QCOMPARE(m_app->scope().planEvents().count(), 0);
    }

    // The socket file's permissions are opened up here on purpose: the kernel's account of the
    // peer still keeps another user out.
    void refusesAClientOfAnotherUser()
    {
        if (geteuid() != 0)
            QSKIP("needs root to connect as another user");
        QTemporaryDir open;
        // Opened to 0755 so that nobody can reach the socket inside it. Together with the 0777
        // socket, file permissions allow the connection, and only the peer's identity can refuse
        // it.
        QCOMPARE(chmod(QFile::encodeName(open.path()), 0755), 0);
        const QString path = open.filePath(QStringLiteral("socket"));
        SingleInstanceServer server([this] { ++m_shown; }, addingTo(m_app->scope()));
        QString error;
        QVERIFY2(server.listen(path, &error), qPrintable(error));
        QCOMPARE(chmod(QFile::encodeName(path), 0777), 0);

        const sockaddr_un address = socketAddress(QFile::encodeName(path));
        // The child's exit codes: 2 when it cannot connect, 3 when the write fails, 1 when any
        // answer arrives, 0 when the server closes without a word. A failure to drop privileges is
        // 100.
        const pid_t child = forkAsNobody([&] {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return 2;
            if (write(fd, "show\n", 5) != 5)
                return 3;
            char answer[64];
            return read(fd, answer, sizeof answer) > 0 ? 1 : 0; // 0: closed without a word
        });
        // 0 means the server closed the connection on the other user without answering. show was
        // never called.
        QCOMPARE(exitCodeOf(child), 0);
        QCOMPARE(m_shown, 0);
    }

    // A socket served by another user gets no request: it could be anyone listening there.
    void askTalksOnlyToItsOwnUser()
    {
        if (geteuid() != 0)
            QSKIP("needs root to serve as another user");
        QTemporaryDir open;
        // 0777 so that the child, as nobody, can create its socket here.
        QCOMPARE(chmod(QFile::encodeName(open.path()), 0777), 0);
        const QByteArray path = QFile::encodeName(open.filePath(QStringLiteral("socket")));
        // The child binds and listens under a temporary name, then renames the socket into place.
        // The path appears only once something listens on it, so ask cannot find a socket that
        // refuses connections.
        const QByteArray binding = path + ".new";
        const sockaddr_un address = socketAddress(binding);
        const pid_t child = forkAsNobody([&] {
            const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
            // chmod 0777 on the socket, so that ask's refusal cannot come from file permissions.
            if (bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                listen(listening, 1) != 0 || chmod(binding, 0777) != 0 ||
                rename(binding, path) != 0)
                return 2;
            const int fd = accept(listening, nullptr, nullptr);
            char request[64];
            const ssize_t received = read(fd, request, sizeof request);
            if (received > 0 && write(fd, "ok stolen\n", 10) != 10)
                return 3;
            // 0 means the client connected but closed without sending anything. 1 means the
            // request reached the other user, and "ok stolen" was sent back.
            return received > 0 ? 1 : 0; // 0: the client left without sending
        });
        // ask would report NotRunning if it ran before the rename, so the test first waits for the
        // socket to exist.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(QFile::decodeName(path)); }, 20000));
        const auto answer =
            singleinstance::ask(QFile::decodeName(path), QStringLiteral("add 秘密"), 5000);
        // OtherUser together with exit code 0 shows that ask checked the listener's user before
        // writing "add 秘密".
        QCOMPARE(answer.status, singleinstance::Answer::Status::OtherUser);
        QCOMPARE(exitCodeOf(child), 0);
    }

    void cliHandsTheTextToTheRunningApp()
    {
        // The CLI finds the fixture's server by the documents folder and hands it the text. The
        // event is added by this process, so it is read with the fixed clock.
        const CliRun run = runCli({QStringLiteral("add"), QStringLiteral("--documents"),
                                   m_app->documents(), QStringLiteral("晚上8点 去健身房")});
        QCOMPARE(run.exitCode, 0);
        const auto event = m_app->scope().planEvents().find(run.out);
        QVERIFY2(event, qPrintable(run.out + run.err));
        // 晚上8点 and the place 去健身房 take up the whole text, so the title falls back to 新任务.
        QCOMPARE(event->title(), QStringLiteral("新任务"));
        QCOMPARE(event->location(), std::optional(QStringLiteral("健身房")));
        QCOMPARE(event->startTime(), std::optional(QDateTime(QDate(2025, 3, 10), QTime(20, 0))));
    }

    void cliAddsItselfWithoutTheApp()
    {
        // No server listens for this fresh folder, so the CLI has to open the boxes and store the
        // event itself.
        QTemporaryDir documents;
        const CliRun run = runCli({QStringLiteral("add"), QStringLiteral("--documents"),
                                   documents.path(), QStringLiteral("重要 写报告")});
        QCOMPARE(run.exitCode, 0);

        // The CLI has exited before the boxes are opened here, so its lock is gone.
        AppBoxes boxes;
        box::OpenError error;
        QVERIFY2(boxes.open(documents.path(), &error), qPrintable(error.message));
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
        // Only the server goes away. The app keeps its boxes open, so the CLI can neither hand the
        // text over nor write it itself.
        m_server.reset(); // the boxes stay open and locked
        const CliRun run = runCli({QStringLiteral("add"), QStringLiteral("--documents"),
                                   m_app->documents(), QStringLiteral("开会")});
        // Exit code 3 marks "no instance answered and the data could not be written", unlike the
        // usage errors below, which exit with 2.
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QStringLiteral("no running Orvelle answered")),
                 qPrintable(run.err));
        QCOMPARE(m_app->scope().planEvents().count(), 0);
    }

    void cliUsageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // Rows are extra arguments after "add --documents <folder>". They cover no text, blank
        // text, a line break, two separate texts, and text of 5000 characters.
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
        // Every usage error exits with 2 and stores nothing.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(m_app->scope().planEvents().count(), 0);
    }

private:
    // The socket name of the fixture app's documents folder, under m_runtime.
    QString name() const { return nameFor(m_app->documents()); }

    static QString nameFor(const QString& documents)
    {
        QString problem;
        const QString socket = singleinstance::serverName(documents, &problem);
        // An empty name is returned as it is, but the refusal is logged so that a later failure
        // shows its cause.
        if (socket.isEmpty())
            qWarning().noquote() << problem;
        return socket;
    }

    // One raw request line, answered while this test's event loop runs the server.
    QByteArray request(const QByteArray& line)
    {
        QLocalSocket socket;
        socket.connectToServer(name());
        // An answer that no test expects, so a failed connection fails the comparison with a
        // readable value.
        if (!socket.waitForConnected(2000))
            return "not connected";
        socket.write(line);
        QByteArray answer;
        const QDeadlineTimer deadline(5000);
        // qWait spins the event loop so that the server in this thread can read and answer. The
        // loop stops at the line end, at a disconnect or after 5 s.
        while (!answer.endsWith('\n') && socket.state() != QLocalSocket::UnconnectedState &&
               !deadline.hasExpired()) {
            QTest::qWait(5);
            answer += socket.readAll();
        }
        // The last readAll picks up bytes that arrived while the loop was ending.
        return answer + socket.readAll();
    }

    QTemporaryDir m_runtime;
    // Kept as optionals so that init and cleanup can build and drop them for each test, in a fixed
    // order.
    std::optional<ScratchApp> m_app;
    std::optional<SingleInstanceServer> m_server;
    // Counts calls of the show handler of whichever server a test built; init resets it.
    int m_shown = 0;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
