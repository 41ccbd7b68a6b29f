// orvelle-cli reminders: what the app would schedule, by the app's own rule.
#include "support/built_program.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TestRemindersCommand : public QObject
{
    Q_OBJECT
private slots:
    void aHabitIsListedOnEachDayNotCheckedIn()
    {
        QTemporaryDir documents;
        // A single habit, important and urgent, that starts 2025-03-09 at 09:00 and is already
        // checked in on 2025-03-10.
        const QByteArray plan =
            R"({"plan_events":[{"id":"h","title":"跑步","isImportant":true,"isUrgent":true,)"
            R"("isHabit":true,"startTime":"2025-03-09T09:00:00","streakDates":["2025-03-10T00:00:00"]}]})";
        // "-" makes import read the plan from stdin into the temporary documents folder; reminders
        // reads that folder afterwards.
        const ProgramRun imported = runBuiltProgram(
            ORVELLE_CLI_PATH, {"import", "-", "--documents", documents.path()}, plan);
        QVERIFY2(imported.exitCode == 0, imported.err.constData());

        const ProgramRun run =
            runBuiltProgram(ORVELLE_CLI_PATH, {"reminders", "--documents", documents.path(),
                                               "--now", "2025-03-10T08:00"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonArray reminders = QJsonDocument::fromJson(run.out).array();
        // Today is checked in; the following thirteen days remind at 08:30.
        QCOMPARE(reminders.size(), 13);
        // With --now at 08:00 on the 10th, reminder i is expected on March 11 + i: i = 0 gives the
        // 11th and i = 12 the 23rd. Each one fires at 08:30 +08:00, thirty minutes ahead of the
        // habit's 09:00 start.
        for (int i = 0; i < reminders.size(); ++i) {
            const QJsonObject r = reminders.at(i).toObject();
            QCOMPARE(r.value("eventId").toString(), QStringLiteral("h"));
            QCOMPARE(r.value("fireAt").toString(),
                     QDate(2025, 3, 11 + i).toString(Qt::ISODate) + "T08:30:00+08:00");
        }
    }
};

QTEST_GUILESS_MAIN(TestRemindersCommand)
#include "tst_reminders_command.moc"
