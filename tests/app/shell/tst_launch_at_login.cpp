/*
 * Tests LaunchAtLogin, which keeps an autostart desktop entry in step with its enabled setting,
 * and its static entryFor, which turns a program path into the entry's text or refuses the path.
 * init points XDG_CONFIG_HOME at a fresh temporary folder before each case, and entryPath is
 * checked to follow it. Two external readers judge the output: desktop-file-validate checks the
 * written file, and gio launches an entry to prove that its Exec line starts the named program
 * with --hidden. A case that needs either tool fails when the tool is not on PATH.
 */
#include "app/shell/launch_at_login.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Every case runs in a scratch XDG_CONFIG_HOME, never the user's own.
class TestLaunchAtLogin : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // emplace destroys the previous case's folder with its contents, so no entry carries over
        // from one case to the next.
        m_config.emplace();
        QVERIFY(m_config->isValid());
        // This must happen before any LaunchAtLogin is made, since entryPath is expected to
        // reflect the variable's new value.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
        m_entry = m_config->filePath("autostart/orvelle.desktop");
        QCOMPARE(LaunchAtLogin::entryPath(), m_entry);
    }

    void entryAppearsAndDisappearsWithTheSetting()
    {
        LaunchAtLogin setting;
        QSignalSpy changed(&setting, &LaunchAtLogin::enabledChanged);
        // The fresh folder holds no entry, so the setting starts off.
        QVERIFY(!setting.enabled());

        setting.setEnabled(true);
        QVERIFY(setting.enabled());
        QCOMPARE(changed.count(), 1);
        QFile file(m_entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray entry = file.readAll();
        // The Exec line must be the running test binary's path followed by --hidden, the option
        // for a login start.
        QVERIFY2(
            entry.contains("\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) +
                           " --hidden\n"),
            entry.constData());
        // A successful write leaves error() empty.
        QCOMPARE(setting.error(), QString());

        // A second "on" changes nothing; "off" removes the entry.
        setting.setEnabled(true);
        QCOMPARE(changed.count(), 1);
        setting.setEnabled(false);
        QVERIFY(!QFile::exists(m_entry));
        QVERIFY(!setting.enabled());
        // enabledChanged fires only on a real change: twice over the three calls.
        QCOMPARE(changed.count(), 2);
    }

    void writtenEntryIsValid()
    {
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (scripts/setup)");
        LaunchAtLogin().setEnabled(true);
        QProcess check;
        check.start(validator, {m_entry});
        // Allows the validator at most 30 seconds.
        QVERIFY(check.waitForFinished(30000));
        const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
        // Any output fails the case along with a non-zero exit, so validator warnings count as
        // failures too.
        QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());
    }

    // A desktop's own "disable" marks the entry hidden rather than deleting it.
    void hiddenEntryCountsAsOff()
    {
        // Builds the entry the way a desktop's own disable would leave it: the app's own text with
        // Hidden=true added.
        QVERIFY(QDir().mkpath(m_config->filePath("autostart")));
        QFile file(m_entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*LaunchAtLogin::entryFor("/usr/bin/orvelle") + "Hidden=true\n");
        file.close();
        LaunchAtLogin setting;
        QVERIFY(!setting.enabled());
        // Turning the setting on must not stop at finding a file already in place.
        setting.setEnabled(true);
        QVERIFY(setting.enabled());
    }

    void failedWriteIsReportedAndChangesNothing()
    {
        // A file where the autostart folder belongs.
        QFile blocker(m_config->filePath("autostart"));
        // With a plain file named autostart, the autostart folder cannot be created, so the write
        // fails.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LaunchAtLogin setting;
        QSignalSpy changed(&setting, &LaunchAtLogin::enabledChanged);
        // ignoreMessage also makes the case fail if no warning with this prefix is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Start at login: "));
        setting.setEnabled(true);
        QVERIFY(!setting.enabled());
        QVERIFY(setting.error().contains(m_config->filePath("autostart")));
        QCOMPARE(changed.count(), 0);
        // The blocking file is still there, so the failure did not remove it to make room.
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
    }

    // Quoting, then the field-code sign, then the escapes of a string value, as the desktop entry
    // format layers them.
    void programPathIsQuotedForExec_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("exec");
        // A path with no reserved characters is written bare.
        QTest::newRow("plain") << "/usr/bin/orvelle"
                               << QByteArray("Exec=/usr/bin/orvelle --hidden");
        QTest::newRow("space") << "/opt/my apps/orvelle"
                               << QByteArray("Exec=\"/opt/my apps/orvelle\" --hidden");
        QTest::newRow("reserved characters")
            << "/home/a$b/o\"k\\/orvelle"
            << QByteArray("Exec=\"/home/a\\\\$b/o\\\\\"k\\\\\\\\/orvelle\" --hidden");
        // % is doubled so that it is not read as a field code, whether or not the path is quoted.
        QTest::newRow("field code sign")
            << "/opt/100%/orvelle" << QByteArray("Exec=/opt/100%%/orvelle --hidden");
        QTest::newRow("field code sign in quotes")
            << "/opt/100% ok/orvelle" << QByteArray("Exec=\"/opt/100%% ok/orvelle\" --hidden");
        // Line feed, tab and carriage return are written as the string escapes \n, \t and \r, and
        // the path is quoted.
        QTest::newRow("line feed, tab and carriage return")
            << "/opt/a\nb\tc\rd/orvelle"
            << QByteArray("Exec=\"/opt/a\\nb\\tc\\rd/orvelle\" --hidden");
        // Non-ASCII characters are written unescaped, yet the path is still quoted.
        QTest::newRow("Chinese") << "/opt/程序/orvelle"
                                 << QByteArray("Exec=\"/opt/程序/orvelle\" --hidden");
    }

    void programPathIsQuotedForExec()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, exec);
        const auto entry = LaunchAtLogin::entryFor(program);
        QVERIFY(entry);
        // Each expected Exec value must be a whole line of the entry.
        QVERIFY2(entry->contains('\n' + exec + '\n'), entry->constData());
    }

    // No escape of a string value stands for these.
    void pathWithAnotherControlCharacterIsRefused_data()
    {
        QTest::addColumn<QString>("program");
        // entryFor gives no entry at all for a path holding any of these.
        QTest::newRow("escape") << "/opt/a\x1b[31m/orvelle";
        QTest::newRow("start of heading") << "/opt/\x01/orvelle";
        QTest::newRow("delete") << "/opt/a\x7f/orvelle";
    }

    void pathWithAnotherControlCharacterIsRefused()
    {
        QFETCH(QString, program);
        QVERIFY(!LaunchAtLogin::entryFor(program));
    }

    // A desktop's own reader (GLib's, through gio) starts the program the entry names, whatever
    // its folder is called.
    void entryStartsTheProgramAtItsPath_data()
    {
        QTest::addColumn<QString>("folder");
        // Shell metacharacters, quotes and a backslash in one folder name.
        QTest::newRow("reserved characters") << "a b'\"`$\\<>~|&;*?#()=";
        QTest::newRow("line feed") << "two\nlines";
        QTest::newRow("tab and carriage return") << "a\tb\rc";
        QTest::newRow("Chinese") << "程序 目录";
    }

    void entryStartsTheProgramAtItsPath()
    {
        QFETCH(QString, folder);
        const QString gio = QStandardPaths::findExecutable("gio");
        QVERIFY2(!gio.isEmpty(), "gio is missing (scripts/setup)");
        const QString program = m_config->filePath(folder + "/orvelle");
        const QString ran = m_config->filePath("ran");
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script records $0 and its arguments in a side file, then renames it. The result file
        // only appears complete, so the poll below never reads a half-written file.
        script.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$*\" > \"$RAN.part\" && mv \"$RAN.part\" "
                     "\"$RAN\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const auto entry = LaunchAtLogin::entryFor(program);
        QVERIFY(entry);
        // The entry is written outside the autostart folder, only to be handed to gio.
        const QString entryFile = m_config->filePath("start.desktop");
        QFile file(entryFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*entry);
        file.close();

        QProcess launch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // RAN reaches the script through the environment that gio passes on to the program it
        // starts.
        environment.insert("RAN", ran);
        launch.setProcessEnvironment(environment);
        launch.start(gio, {"launch", entryFile});
        QVERIFY(launch.waitForFinished(30000));
        QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
        // gio can return before the program has run, so this polls for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ran), 10000);
        QFile result(ran);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // The program must receive its exact path as $0 and exactly one argument, --hidden.
        QCOMPARE(QString::fromUtf8(result.readAll()), program + "|--hidden");
    }

private:
    // Held in an optional so that init can replace it with a new folder for each case.
    std::optional<QTemporaryDir> m_config;
    QString m_entry;
};

QTEST_GUILESS_MAIN(TestLaunchAtLogin)
#include "tst_launch_at_login.moc"
