// Every command that reads the boxes fails at once with a clear error when something other than
// a regular file stands in a box file's place; none of them may wait on a FIFO.
#include "support/built_program.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

ProgramRun runCli(const QStringList& args)
{
    return runBuiltProgram(ORVELLE_CLI_PATH, args, "{}"); // an empty export, for import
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

        const ProgramRun run = runCli(args << "--documents" << documents.path());
        QCOMPARE(run.exitCode, 1);
        const QByteArray said = run.out + run.err; // check reports on stdout, the others on stderr
        QVERIFY2(said.contains(QFile::encodeName(fifo) + ": it is a FIFO"), said.constData());
    }
};

QTEST_GUILESS_MAIN(TestBoxReadingCommands)
#include "tst_box_reading_commands.moc"
