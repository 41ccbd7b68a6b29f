/*
 * Runs the built command-line program's parse command as a child process and checks everything it
 * prints. printsTheParsedEvent gives each row's arguments, with a fixed --now wherever relative
 * days or times must resolve the same way on each run. It expects exactly the row's one-line JSON
 * on stdout, exit code 0 and an empty stderr. refusesBadArguments expects exit code 2, an empty
 * stdout and a single stderr line that starts with the program's name and contains the row's
 * message.
 */
#include "support/built_program.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Starts the program at the build-time path ORVELLE_CLI_PATH with args; the returned ProgramRun
// carries the exit code and the raw stdout and stderr bytes.
ProgramRun runCli(const QStringList& args)
{
    return runBuiltProgram(ORVELLE_CLI_PATH, args);
}

} // namespace

class TestParseCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsTheParsedEvent_data();
    void printsTheParsedEvent();
    void refusesBadArguments_data();
    void refusesBadArguments();
};

void TestParseCommand::printsTheParsedEvent_data()
{
    QTest::addColumn<QStringList>("args");
    // json is the whole stdout, trailing newline included. In the first row, "在会议室" starts at 11:
    // 明天下午3点半 (7 units), a space, 开会 (2 units) and a space come before it. 紧急 then starts at 16,
    // which is 11 + 4 + 1. Its 15:30 start comes with a 16:30 end.
    QTest::addColumn<QByteArray>("json");

    // Chinese text comes out as UTF-8, not as \u escapes; span positions count UTF-16 units.
    QTest::newRow("every member set")
        << QStringList{u"--now"_s, u"2025-03-10T09:00"_s, u"明天下午3点半 开会 在会议室 紧急"_s}
        << u"{\"title\":\"开会\",\"isImportant\":false,\"isUrgent\":true,"
           "\"startTime\":\"2025-03-11T15:30:00\",\"endTime\":\"2025-03-11T16:30:00\","
           "\"dayOnly\":false,\"location\":\"会议室\",\"repeat\":null,\"spans\":["
           "{\"text\":\"明天下午3点半\",\"from\":0,\"parts\":[\"day\",\"part-of-day\",\"time\"]},"
           "{\"text\":\"在会议室\",\"from\":11,\"parts\":[\"place\"]},"
           "{\"text\":\"紧急\",\"from\":16,\"parts\":[\"urgency\"]}]}\n"_s.toUtf8();
    // --now may follow the text and may carry seconds; the title's quotes come out escaped, and
    // with no time read both times are null.
    QTest::newRow("no time, quotes in the title")
        << QStringList{u"重要 写\"报告\""_s, u"--now"_s, u"2025-03-10T09:00:30"_s}
        << u"{\"title\":\"写\\\"报告\\\"\",\"isImportant\":true,\"isUrgent\":false,"
           "\"startTime\":null,\"endTime\":null,\"dayOnly\":false,\"location\":null,"
           "\"repeat\":null,\"spans\":[{\"text\":\"重要\",\"from\":0,"
           "\"parts\":[\"importance\"]}]}\n"_s.toUtf8();
    // A day alone gives midnight as the start, no end, and dayOnly true.
    QTest::newRow("a day without a time")
        << QStringList{u"--now"_s, u"2025-03-10T09:00"_s, u"明天 开会"_s}
        << u"{\"title\":\"开会\",\"isImportant\":false,\"isUrgent\":false,"
           "\"startTime\":\"2025-03-11T00:00:00\",\"endTime\":null,\"dayOnly\":true,"
           "\"location\":null,\"repeat\":null,\"spans\":[{\"text\":\"明天\",\"from\":0,"
           "\"parts\":[\"day\"]}]}\n"_s.toUtf8();
    // --now is Monday 2025-03-10 at 09:00, yet the weekly Monday 9:00 rule is expected to start on
    // the following Monday, the 17th. weekday 1 in the repeat object is that Monday.
    QTest::newRow("a repeat")
        << QStringList{u"--now"_s, u"2025-03-10T09:00"_s, u"每周一上午9点 例会"_s}
        << u"{\"title\":\"例会\",\"isImportant\":false,\"isUrgent\":false,"
           "\"startTime\":\"2025-03-17T09:00:00\",\"endTime\":\"2025-03-17T10:00:00\","
           "\"dayOnly\":false,\"location\":null,\"repeat\":{\"frequency\":\"weekly\","
           "\"workdaysOnly\":false,\"weekday\":1,\"monthDay\":0},\"spans\":["
           "{\"text\":\"每周一上午9点\",\"from\":0,"
           "\"parts\":[\"part-of-day\",\"time\",\"repeat\"]}]}\n"_s.toUtf8();
    // This row passes no --now; the empty text still yields an event, with the fixed default title
    // and no spans.
    QTest::newRow("empty text")
        << QStringList{u""_s}
        << QByteArray("{\"title\":\"新任务\",\"isImportant\":false,\"isUrgent\":false,"
                      "\"startTime\":null,\"endTime\":null,\"dayOnly\":false,"
                      "\"location\":null,\"repeat\":null,\"spans\":[]}\n");
}

void TestParseCommand::printsTheParsedEvent()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, json);

    // "parse" is put in front here, so each row lists only the command's own arguments.
    const ProgramRun run = runCli(QStringList{u"parse"_s} + args);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, json);
    QCOMPARE(run.err, QByteArray());
}

void TestParseCommand::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // --now alone: the TEXT argument is required.
    QTest::newRow("missing text") << QStringList{u"--now"_s, u"2025-03-10T09:00"_s}
                                  << u"missing TEXT"_s;
    // February 30 is refused, and the message quotes the option together with its value.
    QTest::newRow("impossible date")
        << QStringList{u"--now"_s, u"2025-02-30T09:00"_s, u"9点"_s} << u"--now 2025-02-30T09:00"_s;
    // A --now date without a time is refused as well.
    QTest::newRow("date without time")
        << QStringList{u"--now"_s, u"2025-03-10"_s, u"9点"_s} << u"--now 2025-03-10"_s;
    // Two separate words are refused; the text has to arrive as one quoted argument.
    QTest::newRow("unquoted words") << QStringList{u"明天"_s, u"开会"_s} << u"one argument"_s;
}

void TestParseCommand::refusesBadArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    const ProgramRun run = runCli(QStringList{u"parse"_s} + args);

    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(u"orvelle-cli: "_s) && err.contains(message), qPrintable(err));
    // A single newline means the complaint fits on one line, with nothing else written to stderr.
    QCOMPARE(err.count(u'\n'), 1);
}

QTEST_GUILESS_MAIN(TestParseCommand)
#include "tst_parse_command.moc"
