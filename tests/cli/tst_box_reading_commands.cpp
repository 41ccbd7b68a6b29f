// Every command that reads the boxes fails at once with a clear error when something other than
// a regular file stands in a box file's place; none of them may wait on a FIFO.
#include "support/built_program.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

struct Run
{
    int exitCode = -1; // -1: did not finish in time
    QByteArray output; // stdout and stderr
};

Run runCli(const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(builtProgram(ORVELLE_CLI_PATH), args);
    process.write("{}"); // an empty export, for import
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAll()};
}

} // namespace

class TestBoxReadingCommands : public QObject
{
    Q_OBJECT
private slots:
    void fifoInABoxFilesPlaceFailsEveryCommand_data()
    {
        QTest::addColumn<QStringList>("args"); // --documents follows
        QTest::newRow("check") << QStringList{"check"};
        QTest::newRow("export") << QStringList{"export"};
        QTest::newRow("import") << QStringList{"import", "-"};
        QTest::newRow("reminders") << QStringList{"reminders"};
        QTest::newRow("agenda") << QStringList{"agenda"};
        QTest::newRow("add") << QStringList{"add", "明天下午3点 开会"};
    }

    void fifoInABoxFilesPlaceFailsEveryCommand()
    {
        QFETCH(QStringList, args);
        QTemporaryDir documents;
        const QString fifo = documents.filePath("plan_events.data");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);

        const Run run = runCli(args << "--documents" << documents.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QFile::encodeName(fifo) + ": it is a FIFO"),
                 run.output.constData());
    }
};

QTEST_GUILESS_MAIN(TestBoxReadingCommands)
#include "tst_box_reading_commands.moc"
