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
        m_config.emplace();
        QVERIFY(m_config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
        m_entry = m_config->filePath("autostart/orvelle.desktop");
        QCOMPARE(LaunchAtLogin::entryPath(), m_entry);
    }

    void entryAppearsAndDisappearsWithTheSetting()
    {
        LaunchAtLogin setting;
        QSignalSpy changed(&setting, &LaunchAtLogin::enabledChanged);
        QVERIFY(!setting.enabled());

        setting.setEnabled(true);
        QVERIFY(setting.enabled());
        QCOMPARE(changed.count(), 1);
        QFile file(m_entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray entry = file.readAll();
        QVERIFY2(
            entry.contains("\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) +
                           " --hidden\n"),
            entry.constData());
        QCOMPARE(setting.error(), QString());

        // A second "on" changes nothing; "off" removes the entry.
        setting.setEnabled(true);
        QCOMPARE(changed.count(), 1);
        setting.setEnabled(false);
        QVERIFY(!QFile::exists(m_entry));
        QVERIFY(!setting.enabled());
        QCOMPARE(changed.count(), 2);
    }

    void writtenEntryIsValid()
    {
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (scripts/setup)");
        LaunchAtLogin().setEnabled(true);
        QProcess check;
        check.start(validator, {m_entry});
        QVERIFY(check.waitForFinished(30000));
        const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
        QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());
    }

    // A desktop's own "disable" marks the entry hidden rather than deleting it.
    void hiddenEntryCountsAsOff()
    {
        QVERIFY(QDir().mkpath(m_config->filePath("autostart")));
        QFile file(m_entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(LaunchAtLogin::entryFor("/usr/bin/orvelle") + "Hidden=true\n");
        file.close();
        LaunchAtLogin setting;
        QVERIFY(!setting.enabled());
        setting.setEnabled(true);
        QVERIFY(setting.enabled());
    }

    void failedWriteIsReportedAndChangesNothing()
    {
        // A file where the autostart folder belongs.
        QFile blocker(m_config->filePath("autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LaunchAtLogin setting;
        QSignalSpy changed(&setting, &LaunchAtLogin::enabledChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Start at login: "));
        setting.setEnabled(true);
        QVERIFY(!setting.enabled());
        QVERIFY(setting.error().contains(m_config->filePath("autostart")));
        QCOMPARE(changed.count(), 0);
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
    }

    void programPathIsQuotedForExec_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("exec");
        QTest::newRow("plain") << "/usr/bin/orvelle"
                               << QByteArray("Exec=/usr/bin/orvelle --hidden");
        QTest::newRow("space") << "/opt/my apps/orvelle"
                               << QByteArray("Exec=\"/opt/my apps/orvelle\" --hidden");
        QTest::newRow("reserved characters")
            << "/home/a$b/o\"k\\/orvelle"
            << QByteArray("Exec=\"/home/a\\\\$b/o\\\\\"k\\\\\\\\/orvelle\" --hidden");
        QTest::newRow("field code sign")
            << "/opt/100%/orvelle" << QByteArray("Exec=/opt/100%%/orvelle --hidden");
    }

    void programPathIsQuotedForExec()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, exec);
        const QByteArray entry = LaunchAtLogin::entryFor(program);
        QVERIFY2(entry.contains('\n' + exec + '\n'), entry.constData());
    }

private:
    std::optional<QTemporaryDir> m_config;
    QString m_entry;
};

QTEST_GUILESS_MAIN(TestLaunchAtLogin)
#include "tst_launch_at_login.moc"
