// orvelle-cli agenda: what the day views show, as the board, timeline and calendar rules give it.
#include "support/built_program.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the built orvelle-cli with these arguments and feeds input to its standard input; the exit
// code, out and err of the result are read below.
ProgramRun cli(const QStringList& args, const QByteArray& input = {})
{
    return runBuiltProgram(ORVELLE_CLI_PATH, args, input);
}

// Builds one plan event as JSON text whose title repeats its id: task("both", true, true,
// "2025-03-10T11:00:00") gives
// {"id":"both","title":"both","isImportant":true,"isUrgent":true,"startTime":"2025-03-10T11:00:00"}.
// The id and start go in unescaped, so they must hold no quote or backslash.
QByteArray task(const char* id, bool important, bool urgent, const char* start)
{
    return QStringLiteral(R"({"id":"%1","title":"%1","isImportant":%2,"isUrgent":%3,)"
                          R"("startTime":"%4"})")
        .arg(QLatin1String(id), important ? "true" : "false", urgent ? "true" : "false",
             QLatin1String(start))
        .toUtf8();
}

} // namespace

class TestAgendaCommand : public QObject
{
    Q_OBJECT
private slots:
    // Each event lands under the label of its own quadrant, in board order, and only on its day.
    void boardGroupsTheDaysEventsByQuadrant()
    {
        QTemporaryDir documents;
        // Four events on 2025-03-10, one for each pairing of important and urgent, plus one on the
        // next day that must not show in the day's board.
        const QByteArray plan = "{\"plan_events\":[" +
                                task("neither", false, false, "2025-03-10T08:00:00") + "," +
                                task("urgent", false, true, "2025-03-10T09:00:00") + "," +
                                task("important", true, false, "2025-03-10T10:00:00") + "," +
                                task("both", true, true, "2025-03-10T11:00:00") + "," +
                                task("tomorrow", true, true, "2025-03-11T09:00:00") + "]}";
        const ProgramRun imported = cli({"import", "-", "--documents", documents.path()}, plan);
        QVERIFY2(imported.exitCode == 0, imported.err.constData());

        // --today is fixed as well as --date, so the output does not hang on the clock of the
        // machine.
        const ProgramRun agenda = cli({"agenda", "--documents", documents.path(), "--date",
                                       "2025-03-10", "--today", "2025-03-10"});
        QVERIFY2(agenda.exitCode == 0, agenda.err.constData());
        QJsonParseError error;
        const QJsonObject board =
            QJsonDocument::fromJson(agenda.out, &error).object().value("board").toObject();
        QVERIFY2(error.error == QJsonParseError::NoError, agenda.out.constData());

        // QJsonObject sorts its keys, so the order is read from the text.
        const QList<QPair<QString, QString>> expected = {{"重要且紧急", "both"},
                                                         {"重要不紧急", "important"},
                                                         {"紧急不重要", "urgent"},
                                                         {"不重要不紧急", "neither"}};
        // Four groups and one card each: the event dated 2025-03-11 adds neither a group nor a
        // card.
        QCOMPARE(board.size(), expected.size());
        qsizetype previous = -1;
        for (const auto& [label, id] : expected) {
            const QJsonArray cards = board.value(label).toArray();
            QCOMPARE(cards.size(), 1);
            QCOMPARE(cards.first().toObject().value("id").toString(), id);
            // Byte offset of the quoted label in the raw output; each label must start after the
            // one before it.
            const qsizetype at = agenda.out.indexOf('"' + label.toUtf8() + '"');
            QVERIFY2(at > previous, qPrintable(label));
            previous = at;
        }
    }
};

// Runs the slots with a core application only, since the tests start processes and need no
// windows.
QTEST_GUILESS_MAIN(TestAgendaCommand)
#include "tst_agenda_command.moc"
