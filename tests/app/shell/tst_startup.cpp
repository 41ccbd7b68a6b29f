#include "services/quickinput/single_instance.h"
#include "support/built_program.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <zlib.h>

namespace {

// Runs the real app offscreen with a private home, so its documents folder is ours.
class AppProcess
{
public:
    explicit AppProcess(const QString& home,
                        const QString& program = builtProgram(ORVELLE_APP_PATH),
                        const QString& workingDirectory = {}, const QStringList& arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(workingDirectory);
        m_process.start(program, arguments);
    }
    ~AppProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QProcess& process() { return m_process; }
    bool running() { return m_process.state() == QProcess::Running; }
    bool ended() { return m_process.state() == QProcess::NotRunning; }

private:
    QProcess m_process;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCreatesBothBoxesEmpty()
    {
        QTemporaryDir home;
        AppProcess app(home.path());
        const QString documents = home.filePath("Documents");
        // Each box takes its lock before it creates its file; the settings box opens last.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(documents + "/app_settings.data"), 20000);
        QVERIFY(QFile::exists(documents + "/app_settings.lock"));
        QVERIFY(QFile::exists(documents + "/plan_events.data"));
        QTest::qWait(500);
        QVERIFY(app.running());
        QCOMPARE(QFileInfo(documents + "/plan_events.data").size(), 0);
    }

    // An installed app has no module folder beside it: its QML must come from its resources.
    void copiedAppLoadsItsWindowAwayFromTheBuildTree()
    {
        QTemporaryDir home;
        QTemporaryDir installed;
        QTemporaryDir elsewhere;
        const QString program = installed.filePath("orvelle");
        QVERIFY(QFile::copy(builtProgram(ORVELLE_APP_PATH), program));
        QVERIFY(QDir().mkpath(home.filePath("Documents")));
        QString problem;
        const QString socket = singleinstance::serverName(home.filePath("Documents"), &problem);
        QVERIFY2(!socket.isEmpty(), qPrintable(problem));

        AppProcess app(home.path(), program, elsewhere.path());
        // The app serves its socket only once its window has loaded; a failed load ends it.
        const auto windowShown = [&] {
            return singleinstance::ask(socket, "show", 2000).status ==
                   singleinstance::Answer::Status::Ok;
        };
        QTRY_VERIFY_WITH_TIMEOUT(app.ended() || windowShown(), 60000);
        QVERIFY2(app.running(), app.process().readAllStandardError().constData());
    }

    // A second start hands its request to the running app and ends; a second app would stop at
    // the box lock with a message box instead. --hidden finds the app running and leaves it as it
    // is.
    void secondStartGoesThroughTheRunningApp_data()
    {
        QTest::addColumn<QStringList>("firstArguments");
        QTest::addColumn<QStringList>("secondArguments");
        QTest::newRow("quick add") << QStringList{} << QStringList{"--quick-add"};
        QTest::newRow("login start") << QStringList{} << QStringList{"--hidden"};
        QTest::newRow("quick add after a login start")
            << QStringList{"--hidden"} << QStringList{"--quick-add"};
        QTest::newRow("show after a login start") << QStringList{"--hidden"} << QStringList{};
    }

    void secondStartGoesThroughTheRunningApp()
    {
        QFETCH(QStringList, firstArguments);
        QFETCH(QStringList, secondArguments);
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath("Documents")));
        QString problem;
        const QString socket = singleinstance::serverName(home.filePath("Documents"), &problem);
        QVERIFY2(!socket.isEmpty(), qPrintable(problem));
        AppProcess first(home.path(), builtProgram(ORVELLE_APP_PATH), {}, firstArguments);
        const auto serving = [&] {
            return singleinstance::ask(socket, "ping", 2000).status ==
                   singleinstance::Answer::Status::Ok;
        };
        QTRY_VERIFY_WITH_TIMEOUT(first.ended() || serving(), 60000);
        QVERIFY2(first.running(), first.process().readAllStandardError().constData());

        AppProcess second(home.path(), builtProgram(ORVELLE_APP_PATH), {}, secondArguments);
        QVERIFY(second.process().waitForFinished(30000));
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY(first.running());
        QVERIFY(serving());
    }

    void undecodableBoxStopsStartUpAndKeepsTheFile()
    {
        QTemporaryDir home;
        QDir().mkpath(home.filePath("Documents"));
        // Key "a", then a value type byte (0x0e) that no reader knows; the checksum is right.
        QByteArray frame = QByteArray::fromHex("0c000000"
                                               "0101"
                                               "61"
                                               "0e");
        const quint32 crc =
            crc32(0, reinterpret_cast<const Bytef*>(frame.constData()), frame.size());
        for (int i = 0; i < 4; ++i)
            frame.append(char((crc >> (8 * i)) & 0xff));
        const QString path = home.filePath("Documents/plan_events.data");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(frame);
        file.close();

        AppProcess app(home.path());
        QByteArray console;
        QTRY_VERIFY_WITH_TIMEOUT(
            (console += app.process().readAllStandardError()).contains("plan_events"), 20000);
        QVERIFY(QFile::exists(path));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), frame);
        // Start-up stopped before the settings box.
        QVERIFY(!QFile::exists(home.filePath("Documents/app_settings.data")));
    }

    // Start-up must neither wait on a FIFO nor keep its data in a device.
    void nonRegularBoxFileStopsStartUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "FIFO";
        QTest::newRow("character device") << "character device";
    }

    void nonRegularBoxFileStopsStartUp()
    {
        QFETCH(QString, kind);
        QTemporaryDir home;
        QDir().mkpath(home.filePath("Documents"));
        const QString path = home.filePath("Documents/plan_events.data");
        QVERIFY(kind == "FIFO" ? ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0
                               : QFile::link("/dev/null", path));

        AppProcess app(home.path());
        QByteArray console;
        QTRY_VERIFY_WITH_TIMEOUT(
            (console += app.process().readAllStandardError())
                .contains(QFile::encodeName(path) + ": it is a " + kind.toLatin1()),
            20000);
        QVERIFY(!QFile::exists(home.filePath("Documents/app_settings.data")));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
