#include "models/plan_event.h"
#include "providers/app_boxes.h"
#include "providers/plan_provider.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run cli(const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral(ORVELLE_CLI_PATH), args);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, 0, 250), Qt::LocalTime);
}

// A documents folder holding events of every shape and both settings.
void fillDocuments(const QString& dir)
{
    AppBoxes boxes;
    box::OpenError error;
    QVERIFY2(boxes.open(dir, &error), qPrintable(error.message));
    PlanEventsNotifier store(boxes.planEvents);
    HabitExceptions plans;
    plans.set("2025-03-05", {at(5, 7), std::nullopt});
    plans.set("2025-03-01", {std::nullopt, std::nullopt});
    store.addEvent(PlanEvent({.id = QString("b-task"),
                              .title = "写报告 \"季度\"",
                              .startTime = at(3, 9),
                              .endTime = at(3, 10),
                              .location = QString("会议室"),
                              .isImportant = true,
                              .sortOrder = 3}));
    store.addEvent(PlanEvent({.id = QString("a-habit"),
                              .title = "晨跑",
                              .startTime = at(1, 6),
                              .isHabit = true,
                              .streakDates = QList<QDateTime>{at(2, 0), at(4, 0)},
                              .habitExceptions = plans}));
    store.addEvent(PlanEvent({.id = QString("c-countdown"),
                              .title = "考试",
                              .isUrgent = true,
                              .isCountdown = true,
                              .deadline = QDateTime(QDate(2025, 6, 1), QTime(1, 0), Qt::UTC)}));
    QVERIFY(boxes.planEvents->flush());
    boxes.settings->put("theme_mode", box::Value::text("dark"));
    boxes.settings->put(
        "reminder_settings",
        box::Value::map(
            {{box::Value::text("urgent_not_important"),
              box::Value::map({{box::Value::text("enabled"), box::Value::boolean(false)},
                               {box::Value::text("minutesBefore"), box::Value::real(15.0)}})}}));
    QVERIFY(boxes.settings->flush());
}

} // namespace

class TestBackupCommands : public QObject
{
    Q_OBJECT
private slots:
    void exportThenImportReproducesTheExport()
    {
        QTemporaryDir source;
        fillDocuments(source.path());
        const Run exported = cli({"export", "--documents", source.path()});
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(
            exported.out.startsWith("{\"plan_events\":[{\"id\":\"a-habit\",\"title\":\"晨跑\""));
        QVERIFY(exported.out.contains("\"habitExceptions\":{\"2025-03-05\":{\"startTime\":\"2025-"
                                      "03-05T07:00:00.250\",\"endTime\":null},\"2025-03-01\""));
        QVERIFY(exported.out.contains("\"deadline\":\"2025-06-01T01:00:00.000Z\""));
        QVERIFY(exported.out.contains("\"sortOrder\":3,"));
        QVERIFY(exported.out.contains("\"minutesBefore\":15.0"));
        QVERIFY(exported.out.contains("\\\"季度\\\""));

        QTemporaryDir target;
        const Run imported = cli({"import", "-", "--documents", target.path()}, exported.out);
        QCOMPARE(imported.exitCode, 0);
        const Run again = cli({"export", "--documents", target.path()});
        QCOMPARE(again.out, exported.out);
    }

    void importRefusesABadFieldAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("bad date")
            << QByteArray(
                   R"({"plan_events":[{"id":"x1","title":"t","isImportant":true,"isUrgent":false,"startTime":"yesterday"}]})")
            << QByteArray("event \"x1\": field \"startTime\"");
        QTest::newRow("missing title")
            << QByteArray(R"({"plan_events":[{"id":"x2","isImportant":true,"isUrgent":false}]})")
            << QByteArray("event \"x2\": field \"title\" is missing");
        QTest::newRow("fractional sortOrder")
            << QByteArray(
                   R"({"plan_events":[{"id":"x3","title":"t","isImportant":true,"isUrgent":false,"sortOrder":1.5}]})")
            << QByteArray("field \"sortOrder\" must be an integer");
        QTest::newRow("unknown setting") << QByteArray(R"({"app_settings":{"api_key":"secret"}})")
                                         << QByteArray("unknown setting \"api_key\"");
        QTest::newRow("not JSON") << QByteArray("{\"plan_events\":[")
                                  << QByteArray("invalid JSON at byte");
        const auto titled = [](const char* escapedTitle) {
            return QByteArray(R"({"plan_events":[{"id":"s","isImportant":true,"isUrgent":false,)") +
                   "\"title\":\"" + escapedTitle + "\"}]}";
        };
        QTest::newRow("lone high surrogate")
            << titled("a\\uD83D") << QByteArray("unpaired surrogate in a \\u escape");
        QTest::newRow("high surrogate before another escape")
            << titled("\\uD83D\\u0041") << QByteArray("unpaired surrogate in a \\u escape");
        QTest::newRow("lone low surrogate")
            << titled("\\uDE00x") << QByteArray("unpaired surrogate in a \\u escape");
        QTest::newRow("escape with a sign") << titled("\\u+041") << QByteArray("bad \\u escape");
    }
    void importRefusesABadFieldAndWritesNothing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, message);
        QTemporaryDir target;
        const Run run = cli({"import", "-", "--documents", target.path()}, json);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), run.err.constData());
        QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());
    }

    void checkAndExportReportDamageWithoutTouchingTheFile()
    {
        QTemporaryDir dir;
        fillDocuments(dir.path());
        QCOMPARE(cli({"check", "--documents", dir.path()}).exitCode, 0);

        const QString path = dir.filePath("plan_events.data");
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        const qint64 goodSize = file.size();
        file.write(QByteArray("\x40\x00\x00\x00garbage", 11));
        file.close();

        const Run check = cli({"check", "--documents", dir.path()});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(
            check.out.contains(QByteArray("DAMAGED from byte ") + QByteArray::number(goodSize)),
            check.out.constData());
        QVERIFY(check.out.contains("3 live keys"));
        const Run exported = cli({"export", "--documents", dir.path()});
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(exported.err.contains("damaged from byte"));
        QVERIFY(exported.out.contains("c-countdown"));
        QCOMPARE(QFileInfo(path).size(), goodSize + 11);
    }

    void importWhileTheAppRunsExitsThree()
    {
        QTemporaryDir dir;
        AppBoxes running;
        box::OpenError error;
        QVERIFY(running.open(dir.path(), &error));
        const Run run = cli({"import", "-", "--documents", dir.path()}, "{}");
        QCOMPARE(run.exitCode, 3);
        QVERIFY(run.err.contains("running"));
    }

    void usageErrorsExitTwo()
    {
        QCOMPARE(cli({"export", "--bogus"}).exitCode, 2);
        QCOMPARE(cli({"import"}).exitCode, 2);
        QCOMPARE(cli({"nonsense"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestBackupCommands)
#include "tst_backup_commands.moc"
