/*
 * Exercises the export, import and check commands of orvelle-cli end to end, on real documents
 * folders. Helpers fill a folder through AppBoxes and PlanEventsNotifier and read it back the same
 * way, while the commands run as a separate process through runBuiltProgram. A local AppBoxes must
 * go out of scope before the command runs, because import refuses a folder whose boxes are open
 * (exit 3). Round trips are checked in JSON, iCalendar and CSV, refused input must leave the
 * target folder empty or unchanged, and ImportPlan::apply runs with FaultyFileAccess to show that
 * a failed file operation leaves both box files as they were. LocalZone pins the local time zone
 * wherever the expected text carries an offset.
 */
#include "boxstore/faulty_file_access.h"
#include "boxstore/type_adapter.h"
#include "formats/box_json.h"
#include "formats/import_plan.h"
#include "formats/plan_csv.h"
#include "models/plan_event.h"
#include "models/reminder_settings.h"
#include "models/window_placement.h"
#include "providers/app_boxes.h"
#include "providers/plan_provider.h"
#include "support/built_program.h"
#include "support/local_zone.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Runs the built orvelle-cli with these arguments and this standard input.
ProgramRun cli(const QStringList& args, const QByteArray& input = {})
{
    return runBuiltProgram(ORVELLE_CLI_PATH, args, input);
}

// A local time in March 2025 with 250 ms, so exports must carry the milliseconds: at(5, 7) is
// 2025-03-05 07:00:00.250, written as 2025-03-05T07:00:00.250+08:00 under Asia/Shanghai.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, 0, 250), Qt::LocalTime);
}

// Defaults with one rule changed, urgent-not-important off at 15 minutes, so the export shows a
// value that differs from the defaults.
ReminderSettingsState fixtureReminders()
{
    ReminderSettingsState state = ReminderSettingsState::defaults();
    state.rules.set(QuadrantType::urgentNotImportant, {false, 15});
    return state;
}

// A documents folder holding events of every shape and both settings.
void fillDocuments(const QString& dir)
{
    // A failing QVERIFY2 returns from this helper only; the test is still marked failed, but the
    // caller goes on.
    AppBoxes boxes;
    box::OpenError error;
    QVERIFY2(boxes.open(dir, &error), qPrintable(error.message));
    PlanEventsNotifier store(boxes.planEvents);
    // Habit exceptions keyed by date text. 2025-03-05 gets a start at 07:00 and no end, 2025-03-01
    // has neither. The JSON and CSV exports list them in this order, 03-05 before 03-01.
    HabitExceptions plans;
    plans.set("2025-03-05", {at(5, 7), std::nullopt});
    plans.set("2025-03-01", {std::nullopt, std::nullopt});
    // The quoted title checks escaping: \" in JSON and doubled quotes in CSV. Its sortOrder of 3
    // is looked for in the export.
    store.addEvent(PlanEvent({.id = QString("b-task"),
                              .title = "写报告 \"季度\"",
                              .startTime = at(3, 9),
                              .endTime = at(3, 10),
                              .location = QString("会议室"),
                              .isImportant = true,
                              .sortOrder = 3}));
    // A habit with two streak days at local midnight; these export as space-separated times in
    // CSV.
    store.addEvent(PlanEvent({.id = QString("a-habit"),
                              .title = "晨跑",
                              .startTime = at(1, 6),
                              .isHabit = true,
                              .streakDates = QList<QDateTime>{at(2, 0), at(4, 0)},
                              .habitExceptions = plans}));
    // The only deadline is in UTC rather than local time, so its exports keep the Z form:
    // 2025-06-01T01:00:00.000Z.
    store.addEvent(PlanEvent({.id = QString("c-countdown"),
                              .title = "考试",
                              .isUrgent = true,
                              .isCountdown = true,
                              .deadline = QDateTime(QDate(2025, 6, 1), QTime(1, 0), Qt::UTC)}));
    // Each box is flushed on its own and checked, events first, so the folder is complete before
    // any command reads it.
    QVERIFY(boxes.planEvents->flush());
    // Three settings in all (theme, reminders and window placement), which gives the "3 settings"
    // the import and replace counts below expect.
    boxes.settings->put("theme_mode", box::Value::text("dark"));
    boxes.settings->put(reminder_settings::storageKey(),
                        reminder_settings::toStoredValue(fixtureReminders()));
    // A negative x and maximized true make the export show signed and boolean fields: "x":-40 ...
    // "maximized":true.
    boxes.settings->put(window_placement::storageKey(),
                        window_placement::toStoredValue({QRect(-40, 30, 900, 600), true}));
    QVERIFY(boxes.settings->flush());
}

// Adds one event in its own AppBoxes and flushes it. The boxes close on return, so a command run
// afterwards may open the folder.
void storeEvent(const QString& dir, const PlanEvent& event)
{
    AppBoxes boxes;
    box::OpenError error;
    QVERIFY2(boxes.open(dir, &error), qPrintable(error.message));
    PlanEventsNotifier(boxes.planEvents).addEvent(event);
    QVERIFY(boxes.planEvents->flush());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A failed open yields "(unreadable)" rather than empty bytes, so two failed reads can never
    // compare equal to real content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Inode number of the file, or 0 when stat fails. A new inode with the same bytes shows the file
// was swapped for another rather than left in place.
ino_t inode(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Opens the folder anew and looks the event up by id; gives nullopt when the boxes cannot be
// opened.
std::optional<PlanEvent> storedEvent(const QString& dir, const QString& id)
{
    AppBoxes boxes;
    box::OpenError error;
    if (!boxes.open(dir, &error))
        return std::nullopt;
    return PlanEventsNotifier(boxes.planEvents).find(id);
}

} // namespace

class TestBackupCommands : public QObject
{
    Q_OBJECT
private slots:
    void exportThenImportReproducesTheExport()
    {
        // Pins the local zone to UTC+8, so every local time in the export reads +08:00.
        LocalZone zone("Asia/Shanghai");
        QTemporaryDir source;
        fillDocuments(source.path());
        const ProgramRun exported = cli({"export", "--documents", source.path()});
        QCOMPARE(exported.exitCode, 0);
        // a-habit leads the export although b-task was added first.
        QVERIFY(
            exported.out.startsWith("{\"plan_events\":[{\"id\":\"a-habit\",\"title\":\"晨跑\""));
        // The exception keeps its milliseconds and local offset, a missing end is written as null,
        // and 03-05 still comes before 03-01.
        QVERIFY(
            exported.out.contains("\"habitExceptions\":{\"2025-03-05\":{\"startTime\":\"2025-"
                                  "03-05T07:00:00.250+08:00\",\"endTime\":null},\"2025-03-01\""));
        QVERIFY(exported.out.contains("\"deadline\":\"2025-06-01T01:00:00.000Z\""));
        QVERIFY(exported.out.contains("\"sortOrder\":3,"));
        // The changed reminder rule is written under its quadrant name with an integer lead time.
        QVERIFY(exported.out.contains(
            "\"urgent_not_important\":{\"enabled\":false,\"minutesBefore\":15}"));
        QVERIFY(exported.out.contains("\\\"季度\\\""));
        QVERIFY(exported.out.contains(R"("window_placement":{"x":-40,"y":30,"width":900,)"
                                      R"("height":600,"maximized":true})"));

        QTemporaryDir target;
        // The export goes into an empty folder; exporting that folder must give the very same
        // bytes.
        const ProgramRun imported =
            cli({"import", "-", "--documents", target.path()}, exported.out);
        QCOMPARE(imported.exitCode, 0);
        const ProgramRun again = cli({"export", "--documents", target.path()});
        QCOMPARE(again.out, exported.out);
    }

    // A plain import joins the file to the plan; --replace makes the plan the file's.
    void importAddsAndReplaceRestores()
    {
        LocalZone zone("Asia/Shanghai");
        QTemporaryDir dir;
        fillDocuments(dir.path());
        const ProgramRun backup = cli({"export", "--documents", dir.path()});
        QCOMPARE(backup.exitCode, 0);
        // Two changes after the backup: z-later is new and b-task gets another title.
        storeEvent(dir.path(), PlanEvent({.id = QString("z-later"), .title = "后来"}));
        storeEvent(dir.path(), PlanEvent({.id = QString("b-task"), .title = "改过"}));

        // A plain import writes every event of the file over the stored one with its id, and keeps
        // z-later, which the file lacks.
        const ProgramRun added = cli({"import", "-", "--documents", dir.path()}, backup.out);
        QVERIFY2(added.exitCode == 0, added.err.constData());
        QCOMPARE(added.out, QByteArray("imported 3 plan events and 3 settings\n"));
        QCOMPARE(storedEvent(dir.path(), "b-task")->title(), QString("写报告 \"季度\""));
        QVERIFY(storedEvent(dir.path(), "z-later"));

        // --replace also drops what the file lacks: here only z-later, so 1 event and 0 settings
        // are removed.
        const ProgramRun restored =
            cli({"import", "--replace", "-", "--documents", dir.path()}, backup.out);
        QVERIFY2(restored.exitCode == 0, restored.err.constData());
        QCOMPARE(restored.out,
                 QByteArray("imported 3 plan events and 3 settings\n"
                            "removed 1 plan events and 0 settings not in the file\n"));
        // After replacing, the folder exports exactly the backup's bytes.
        QCOMPARE(cli({"export", "--documents", dir.path()}).out, backup.out);

        // A file without settings leaves none: the app then goes by its defaults.
        const ProgramRun emptied =
            cli({"import", "--replace", "-", "--documents", dir.path()}, R"({"plan_events":[]})");
        QVERIFY2(emptied.exitCode == 0, emptied.err.constData());
        QVERIFY2(emptied.out.endsWith("removed 3 plan events and 3 settings not in the file\n"),
                 emptied.out.constData());
        QCOMPARE(cli({"export", "--documents", dir.path()}).out,
                 QByteArray("{\"plan_events\":[],\"app_settings\":{}}\n"));
    }

    // Written in a form import reads back to the same instant, local or UTC as it was.
    void everyStoredDateTimeRoundTrips_data()
    {
        // Each row gives a zone, an instant as milliseconds since the epoch, a time spec, and the
        // text the deadline must export as.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<int>("spec");
        QTest::addColumn<QString>("text");
        const auto utc = [](QDate date, QTime time = QTime(0, 0)) {
            return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
        };
        // Bounds of what a box holds; the UTC rows show them as -271821-04-20 and +275760-09-13 at
        // midnight.
        const qint64 first = -box::kMaxDateTimeMilliseconds;
        const qint64 last = box::kMaxDateTimeMilliseconds;
        // Berlin passes 02:00-03:00 twice on 2026-10-25. 00:30 UTC is the first 02:30 (+02:00) and
        // 01:30 UTC the second (+01:00), so only the offset tells the two apart.
        QTest::newRow("Berlin, repeated hour, summer time")
            << QByteArray("Europe/Berlin") << utc(QDate(2026, 10, 25), QTime(0, 30))
            << int(Qt::LocalTime) << "2026-10-25T02:30:00.000+02:00";
        QTest::newRow("Berlin, repeated hour, winter time")
            << QByteArray("Europe/Berlin") << utc(QDate(2026, 10, 25), QTime(1, 30))
            << int(Qt::LocalTime) << "2026-10-25T02:30:00.000+01:00";
        // 06:30 UTC falls in New York's second 01:30 that night, in standard time at -05:00.
        QTest::newRow("New York, repeated hour, standard time")
            << QByteArray("America/New_York") << utc(QDate(2026, 11, 1), QTime(6, 30))
            << int(Qt::LocalTime) << "2026-11-01T01:30:00.000-05:00";
        // At this instant the local offset has seconds in it, +08:05:43, and the export writes it
        // out in full.
        QTest::newRow("local, first instant, mean solar time")
            << QByteArray("Asia/Shanghai") << first << int(Qt::LocalTime)
            << "-271821-04-20T08:05:43.000+08:05:43";
        QTest::newRow("local, last instant")
            << QByteArray("Asia/Shanghai") << last << int(Qt::LocalTime)
            << "+275760-09-13T08:00:00.000+08:00";
        // Years outside 0000-9999 are written with a sign and six digits.
        QTest::newRow("UTC, first instant") << QByteArray("Asia/Shanghai") << first << int(Qt::UTC)
                                            << "-271821-04-20T00:00:00.000Z";
        QTest::newRow("UTC, last instant")
            << QByteArray("Asia/Shanghai") << last << int(Qt::UTC) << "+275760-09-13T00:00:00.000Z";
        // QDate has no year 0, so year -2 is written -000001 and year -1 is written 0000.
        QTest::newRow("2 BC") << QByteArray("Asia/Shanghai") << utc(QDate(-2, 1, 1)) << int(Qt::UTC)
                              << "-000001-01-01T00:00:00.000Z";
        QTest::newRow("1 BC is year 0000")
            << QByteArray("Asia/Shanghai") << utc(QDate(-1, 12, 31), QTime(23, 59, 59, 999))
            << int(Qt::UTC) << "0000-12-31T23:59:59.999Z";
        QTest::newRow("year 10000") << QByteArray("Asia/Shanghai") << utc(QDate(10000, 1, 1))
                                    << int(Qt::UTC) << "+010000-01-01T00:00:00.000Z";
    }
    void everyStoredDateTimeRoundTrips()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, msecs);
        QFETCH(int, spec);
        QFETCH(QString, text);
        LocalZone local(zone.constData());
        // With Qt::LocalTime the instant is read in the zone that LocalZone set for this row.
        const QDateTime value = QDateTime::fromMSecsSinceEpoch(msecs, Qt::TimeSpec(spec));
        QTemporaryDir source;
        // The same value serves as start and deadline, so both fields go through export and
        // import; only the deadline's text is checked.
        storeEvent(source.path(), PlanEvent({.id = QString("d"),
                                             .title = "t",
                                             .startTime = value,
                                             .isCountdown = true,
                                             .deadline = value}));
        const ProgramRun exported = cli({"export", "--documents", source.path()});
        QCOMPARE(exported.exitCode, 0);
        QVERIFY2(exported.out.contains("\"deadline\":\"" + text.toUtf8() + '"'),
                 exported.out.constData());

        QTemporaryDir target;
        const ProgramRun imported =
            cli({"import", "-", "--documents", target.path()}, exported.out);
        QVERIFY2(imported.exitCode == 0, imported.err.constData());
        const auto event = storedEvent(target.path(), "d");
        QVERIFY(event && event->deadline() && event->startTime());
        // The deadline must come back as the same instant and the same spec. The start is compared
        // as an instant only.
        QCOMPARE(event->deadline()->toMSecsSinceEpoch(), msecs);
        QCOMPARE(event->deadline()->timeSpec(), Qt::TimeSpec(spec));
        QCOMPARE(event->startTime()->toMSecsSinceEpoch(), msecs);
    }

    // Files written by hand or by an export without offsets.
    void importReadsOlderAndHandWrittenForms()
    {
        LocalZone zone("Asia/Shanghai");
        QTemporaryDir target;
        // Hand-written input: a surrogate pair escape for one character, a start with milliseconds
        // but no offset, an end without seconds, and a deadline at +00:00.
        const ProgramRun imported = cli(
            {"import", "-", "--documents", target.path()},
            R"({"plan_events":[{"id":"h","title":"\uD83D\uDE00 \u4f1a","isImportant":false,)"
            R"("isUrgent":false,"startTime":"2025-03-03T09:00:00.250","endTime":"2025-03-03T10:00",)"
            R"("deadline":"2025-03-03T02:00:00.000+00:00"}]})");
        QVERIFY2(imported.exitCode == 0, imported.err.constData());
        const auto event = storedEvent(target.path(), "h");
        QVERIFY(event);
        QCOMPARE(event->title(), QString::fromUtf8("\xF0\x9F\x98\x80 会"));
        // Times without an offset are read as local.
        QCOMPARE(*event->startTime(),
                 QDateTime(QDate(2025, 3, 3), QTime(9, 0, 0, 250), Qt::LocalTime));
        QCOMPARE(event->startTime()->timeSpec(), Qt::LocalTime);
        QCOMPARE(*event->endTime(), QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::LocalTime));
        // 02:00 at +00:00 comes back as local 10:00 in Shanghai, with a local spec rather than
        // UTC.
        QCOMPARE(event->deadline()->toString(Qt::ISODate), QString("2025-03-03T10:00:00"));
        QCOMPARE(event->deadline()->timeSpec(), Qt::LocalTime);
    }

    void importRefusesABadFieldAndWritesNothing_data()
    {
        // Each row is an input and a piece of the message import must write to standard error.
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
        const auto deadline = [](const char* text) {
            return QByteArray(R"({"plan_events":[{"id":"x4","title":"t","isImportant":true,)") +
                   "\"isUrgent\":false,\"deadline\":\"" + text + "\"}]}";
        };
        // One millisecond past the last instant a box holds, and one before the first, are both
        // refused.
        QTest::newRow("past the last instant a box holds")
            << deadline("+275760-09-13T00:00:00.001Z") << QByteArray("field \"deadline\"");
        QTest::newRow("before the first instant a box holds")
            << deadline("-271821-04-19T23:59:59.999Z") << QByteArray("field \"deadline\"");
        // A minus sign on year zero is refused, and so is a year of five digits without a sign.
        QTest::newRow("minus year zero")
            << deadline("-000000-01-01T00:00Z") << QByteArray("field \"deadline\"");
        QTest::newRow("five-digit year")
            << deadline("12345-01-01T00:00Z") << QByteArray("field \"deadline\"");
        QTest::newRow("offset minutes past 59")
            << deadline("2025-03-10T09:30+08:60") << QByteArray("field \"deadline\"");
        // 86 characters of 3 UTF-8 bytes each make 258 bytes, 3 over the limit.
        const QByteArray longId = QByteArray("会").repeated(86); // 258 bytes
        QTest::newRow("id longer than a box key")
            << "{\"plan_events\":[{\"id\":\"" + longId +
                   "\",\"title\":\"t\",\"isImportant\":true,\"isUrgent\":false}]}"
            << QByteArray("field \"id\" is longer than 255 UTF-8 bytes");
        // The event is valid; the setting after it still fails the whole file, and the check below
        // sees that nothing was written.
        QTest::newRow("good event, then a theme_mode the app never writes")
            << QByteArray(R"({"plan_events":[{"id":"x5","title":"t","isImportant":true,)"
                          R"("isUrgent":false}],"app_settings":{"theme_mode":"system"}})")
            << QByteArray("setting \"theme_mode\": must be \"light\" or \"dark\"");
        // Each of the four quadrants valid, but for what the row puts in for one of them.
        const auto reminders = [](const QByteArray& urgentNotImportant) {
            // The argument is appended after the third rule, so it starts with a comma when not
            // empty; an empty argument leaves that quadrant out.
            const QByteArray rule = R"({"enabled":true,"minutesBefore":30})";
            return R"({"app_settings":{"reminder_settings":{"important_urgent":)" + rule +
                   R"(,"important_not_urgent":)" + rule + R"(,"not_important_not_urgent":)" + rule +
                   urgentNotImportant + "}}}";
        };
        // The only lead times a rule may hold.
        const QByteArray offered =
            R"(field "minutesBefore" must be one of 5, 10, 15, 30, 45, 60, 90, 120)";
        QTest::newRow("lead time not offered")
            << reminders(R"(,"urgent_not_important":{"enabled":true,"minutesBefore":25})")
            << R"(setting "reminder_settings": "urgent_not_important": )" + offered;
        // A negative lead time gets the same message as one that is not on the list.
        QTest::newRow("lead time not positive")
            << reminders(R"(,"urgent_not_important":{"enabled":true,"minutesBefore":-30})")
            << offered;
        QTest::newRow("enabled as a text")
            << reminders(R"(,"urgent_not_important":{"enabled":"false","minutesBefore":30})")
            << QByteArray(R"("urgent_not_important": field "enabled" must be true or false)");
        QTest::newRow("quadrant not an object")
            << reminders(R"(,"urgent_not_important":30)")
            << QByteArray(R"("urgent_not_important": must be an object)");
        QTest::newRow("unknown quadrant")
            << reminders(R"(,"urgent_not_important":{"enabled":true,"minutesBefore":30},"soon":{})")
            << QByteArray(R"("soon" is not a quadrant)");
        QTest::newRow("quadrant missing")
            << reminders("") << QByteArray(R"("urgent_not_important" is missing)");
        QTest::newRow("reminder settings not an object")
            << QByteArray(R"({"app_settings":{"reminder_settings":[]}})")
            << QByteArray(R"(setting "reminder_settings": must be an object)");
        // Wraps the given fields as the window_placement setting.
        const auto placement = [](const char* fields) {
            return QByteArray(R"({"app_settings":{"window_placement":{)") + fields + "}}}";
        };
        // Width and height must be from 1 to 999999.
        QTest::newRow("window of no width")
            << placement(R"("x":0,"y":0,"width":0,"height":600,"maximized":false)")
            << QByteArray(R"(setting "window_placement": "width" must be from 1 to 999999)");
        QTest::newRow("window place as a text")
            << placement(R"("x":"0","y":0,"width":800,"height":600,"maximized":false)")
            << QByteArray(R"("x" must be an integer)");
        QTest::newRow("window place without maximized")
            << placement(R"("x":0,"y":0,"width":800,"height":600)")
            << QByteArray(R"("maximized" is missing)");
        QTest::newRow("window place with more")
            << placement(R"("x":0,"y":0,"width":800,"height":600,"maximized":false,"z":1)")
            << QByteArray(R"("z" is not a field of the window's place)");
        // Cut off after the opening bracket of the list.
        QTest::newRow("not JSON") << QByteArray("{\"plan_events\":[")
                                  << QByteArray("invalid JSON at byte");
        // Wraps a title written with JSON escapes in an otherwise valid event.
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
        // 100000 opening brackets and nothing after them; the parser reports the depth.
        QTest::newRow("nested past the parser's depth")
            << R"({"plan_events":)" + QByteArray(100000, '[') << QByteArray("nested too deeply");
    }
    void importRefusesABadFieldAndWritesNothing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, message);
        QTemporaryDir target;
        const ProgramRun run = cli({"import", "-", "--documents", target.path()}, json);
        // Exit 1, the message on standard error, and not one file created in the folder.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), run.err.constData());
        QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());
    }

    // A box holding what the app would not write exports as it is; import refuses that export.
    void importRefusesAnExportOfSettingsTheAppWouldNotWrite()
    {
        // Scoped so the boxes close before the commands run.
        QTemporaryDir source;
        {
            AppBoxes boxes;
            box::OpenError error;
            QVERIFY2(boxes.open(source.path(), &error), qPrintable(error.message));
            // Index 2 of the stored quadrant map, which the export shows as urgent_not_important,
            // gets 15 as a real number, which the app itself does not write.
            box::Value stored = reminder_settings::toStoredValue(fixtureReminders());
            box::ValueMap quadrants = stored.toMap();
            quadrants[2].second =
                box::Value::map({{box::Value::text("enabled"), box::Value::boolean(false)},
                                 {box::Value::text("minutesBefore"), box::Value::real(15.0)}});
            boxes.settings->put(reminder_settings::storageKey(), box::Value::map(quadrants));
            QVERIFY(boxes.settings->flush());
        }
        const ProgramRun exported = cli({"export", "--documents", source.path()});
        QCOMPARE(exported.exitCode, 0);
        // The real value is exported as 15.0, just as stored.
        QVERIFY2(exported.out.contains(
                     R"("urgent_not_important":{"enabled":false,"minutesBefore":15.0})"),
                 exported.out.constData());

        QTemporaryDir target;
        const ProgramRun imported =
            cli({"import", "-", "--documents", target.path()}, exported.out);
        // Import asks for an integer from the offered list and refuses the file, creating nothing.
        QCOMPARE(imported.exitCode, 1);
        QVERIFY2(imported.err.contains(
                     R"("urgent_not_important": field "minutesBefore" must be one of)"),
                 imported.err.constData());
        QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());
    }

    // Fails the 1st, 2nd, ... file operation of an import until it gets through: until then
    // both boxes stay byte for byte as they were, even when the events box was already replaced.
    void everyFailingFileOperationLeavesBothBoxesAsTheyWere()
    {
        QTemporaryDir dir;
        fillDocuments(dir.path());
        const QString eventsFile = dir.filePath("plan_events.data");
        const QString settingsFile = dir.filePath("app_settings.data");
        const QByteArray eventsBefore = fileBytes(eventsFile);
        const QByteArray settingsBefore = fileBytes(settingsFile);
        QString error;
        // The plan is parsed and read in-process once: b-task changes, d-new is added and the
        // theme turns light. The same error string serves parse and read.
        const auto plan = ImportPlan::read(
            box_json::parse(R"({"plan_events":[{"id":"b-task","title":"改","isImportant":false,)"
                            R"("isUrgent":true},{"id":"d-new","title":"新","isImportant":true,)"
                            R"("isUrgent":true}],"app_settings":{"theme_mode":"light"}})",
                            &error),
            &error);
        QVERIFY2(plan, qPrintable(error));

        // A pass that injects no failure must succeed and ends the loop; n below 50 bounds it.
        int failed = 0;
        int putBack = 0; // failures after the events box had been replaced
        for (int n = 1;; ++n) {
            QVERIFY2(n < 50, "the import never got through");
            // Taken before the pass, to learn afterwards whether the events file was swapped.
            const ino_t eventsInode = inode(eventsFile);
            // Each pass opens the folder anew with a fresh FaultyFileAccess, passed to open.
            auto files = std::make_shared<boxtest::FaultyFileAccess>();
            AppBoxes boxes;
            box::OpenError openError;
            QVERIFY2(boxes.open(dir.path(), &openError, files), qPrintable(openError.message));
            files->arm(n);
            error.clear();
            const bool imported = plan->apply(boxes, ImportPlan::Mode::Add, &error);
            // When n exceeds the file operations the import makes, nothing fails.
            const bool injected = files->failures() > 0;
            files->disarm();
            // Import succeeds exactly when no failure was injected.
            QCOMPARE(imported, !injected);
            // No file with a "c" suffix is left beside either box, whether the pass failed or not.
            QVERIFY(!QFileInfo::exists(eventsFile + "c"));
            QVERIFY(!QFileInfo::exists(settingsFile + "c"));
            if (imported)
                break;
            QVERIFY(!error.isEmpty());
            // After a failure both files hold their bytes from before the first pass.
            QVERIFY2(fileBytes(eventsFile) == eventsBefore, qPrintable(QString::number(n)));
            QVERIFY2(fileBytes(settingsFile) == settingsBefore, qPrintable(QString::number(n)));
            ++failed;
            // Same bytes but a new inode: the failure came after the events box had been replaced.
            if (inode(eventsFile) != eventsInode)
                ++putBack;
        }
        QVERIFY(failed > 0);
        // At least one pass reached that case, so the restore was exercised.
        QVERIFY(putBack > 0);

        // Add mode: b-task changed, d-new added, a-habit kept, the theme set and the reminders
        // untouched.
        QCOMPARE(storedEvent(dir.path(), "b-task")->title(), QString("改"));
        QCOMPARE(storedEvent(dir.path(), "d-new")->title(), QString("新"));
        QCOMPARE(storedEvent(dir.path(), "a-habit")->title(), QString("晨跑"));
        AppBoxes boxes;
        box::OpenError openError;
        QVERIFY(boxes.open(dir.path(), &openError));
        QCOMPARE(boxes.settings->get("theme_mode"), box::Value::text("light"));
        QCOMPARE(boxes.settings->get(reminder_settings::storageKey()),
                 reminder_settings::toStoredValue(fixtureReminders()));
    }

    void checkAndExportReportDamageWithoutTouchingTheFile()
    {
        QTemporaryDir dir;
        fillDocuments(dir.path());
        // A clean folder checks with exit 0.
        QCOMPARE(cli({"check", "--documents", dir.path()}).exitCode, 0);

        const QString path = dir.filePath("plan_events.data");
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        // The size before writing marks where the valid data ends.
        const qint64 goodSize = file.size();
        // The length is given because the bytes hold NULs, where the plain char pointer
        // constructor would stop.
        file.write(QByteArray("\x40\x00\x00\x00garbage", 11));
        file.close();

        const ProgramRun check = cli({"check", "--documents", dir.path()});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(
            check.out.contains(QByteArray("DAMAGED from byte ") + QByteArray::number(goodSize)),
            check.out.constData());
        // The three events are still counted as live keys.
        QVERIFY(check.out.contains("3 live keys"));
        // Export exits 1 for damage but still writes the events it could read.
        const ProgramRun exported = cli({"export", "--documents", dir.path()});
        QCOMPARE(exported.exitCode, 1);
        QVERIFY(exported.err.contains("damaged from byte"));
        QVERIFY(exported.err.contains("the export is partial"));
        QVERIFY(exported.out.contains("c-countdown"));
        // Neither check nor export cut off the appended bytes.
        QCOMPARE(QFileInfo(path).size(), goodSize + 11);
    }

    void importWhileTheAppRunsExitsThree()
    {
        QTemporaryDir dir;
        // This AppBoxes stays open through the command, as a running app would.
        AppBoxes running;
        box::OpenError error;
        QVERIFY(running.open(dir.path(), &error));
        const ProgramRun run = cli({"import", "-", "--documents", dir.path()}, "{}");
        QCOMPARE(run.exitCode, 3);
        QVERIFY(run.err.contains("running"));
    }

    // The same events come back from an iCalendar export, into an empty folder.
    void calendarExportImportsToTheSameEvents()
    {
        LocalZone zone("Asia/Shanghai");
        QTemporaryDir source;
        fillDocuments(source.path());
        const ProgramRun ics = cli({"export", "--format", "ics", "--documents", source.path()});
        QVERIFY2(ics.exitCode == 0, ics.err.constData());
        QVERIFY(ics.out.startsWith("BEGIN:VCALENDAR\r\n"));

        QTemporaryDir target;
        // No --format is given for this file, unlike for standard input below.
        const QString file = target.filePath("plan.ICS");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(ics.out) == ics.out.size());
        out.close();
        // A folder that does not exist yet; the import goes through into it.
        const QString documents = target.filePath("documents");
        const ProgramRun imported = cli({"import", file, "--documents", documents});
        QVERIFY2(imported.exitCode == 0, imported.err.constData());
        // A calendar carries no settings, so 0 are imported.
        QCOMPARE(imported.out, QByteArray("imported 3 plan events and 0 settings\n"));

        // Settings are no part of a calendar: only the events' JSON is compared.
        const auto events = [](const QByteArray& json) {
            // Keeps the export up to the settings part.
            return json.left(json.indexOf(",\"app_settings\""));
        };
        const ProgramRun before = cli({"export", "--documents", source.path()});
        const ProgramRun after = cli({"export", "--documents", documents});
        QCOMPARE(events(after.out), events(before.out));

        // Standard input is JSON unless told otherwise.
        QTemporaryDir again;
        // Calendar text on standard input is read as JSON and refused unless --format ics is
        // given.
        QCOMPARE(cli({"import", "-", "--documents", again.path()}, ics.out).exitCode, 1);
        QCOMPARE(
            cli({"import", "-", "--format", "ics", "--documents", again.path()}, ics.out).exitCode,
            0);
    }

    void malformedCalendarIsRefusedWithItsLineAndNothingWritten()
    {
        QTemporaryDir dir;
        // An existing event gives the box file known bytes to compare with afterwards.
        storeEvent(dir.path(), PlanEvent({.id = QString("kept"), .title = "kept"}));
        const QString box = QDir(dir.path()).filePath("plan_events.data");
        const QByteArray bytes = fileBytes(box);
        const ProgramRun run =
            cli({"import", "-", "--format", "ics", "--documents", dir.path()},
                "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:new\r\nDTSTART:tomorrow\r\n"
                "END:VTODO\r\nEND:VCALENDAR\r\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("orvelle-cli: nothing imported: line 4: "),
                 run.err.constData());
        QVERIFY2(run.err.contains("DTSTART"), run.err.constData());
        QCOMPARE(fileBytes(box), bytes);
    }

    void csvExportHasOneRowPerEvent()
    {
        LocalZone zone("Asia/Shanghai");
        QTemporaryDir source;
        fillDocuments(source.path());
        const ProgramRun csv = cli({"export", "--format", "csv", "--documents", source.path()});
        QVERIFY2(csv.exitCode == 0, csv.err.constData());
        // The app's export writes plan_csv::write's bytes, byte order mark and all.
        {
            AppBoxes boxes;
            box::OpenError error;
            QVERIFY2(boxes.open(source.path(), &error), qPrintable(error.message));
            // The command's output equals plan_csv::write on the same state.
            QCOMPARE(csv.out, plan_csv::write(PlanEventsNotifier(boxes.planEvents).state()));
        }
        // Header with a byte order mark, then one row per event in id order, and an empty last
        // piece after the final CRLF. Local times carry no offset and the UTC deadline ends in Z.
        // Streak days are joined by spaces, exceptions are date=start/end joined by "; ", and
        // quotes in a title are doubled.
        QCOMPARE(QString::fromUtf8(csv.out).split("\r\n"),
                 QStringList({
                     "\uFEFFid,title,startTime,endTime,location,isImportant,isUrgent,isCompleted,"
                     "sortOrder,isHabit,streakDates,habitExceptions,isCountdown,deadline",
                     "a-habit,晨跑,2025-03-01T06:00:00,,,false,false,false,0,true,"
                     "2025-03-02T00:00:00 2025-03-04T00:00:00,"
                     "2025-03-05=2025-03-05T07:00:00/; 2025-03-01=/,false,",
                     "b-task,\"写报告 \"\"季度\"\"\",2025-03-03T09:00:00,2025-03-03T10:00:00,"
                     "会议室,true,false,false,3,false,,,false,",
                     "c-countdown,考试,,,,false,true,false,0,false,,,true,2025-06-01T01:00:00Z",
                     "",
                 }));

        // Python's csv module, a reader of its own, finds the same rows and titles, a line
        // break and a comma in one included (Debian's Python: another may come first on PATH).
        storeEvent(source.path(), PlanEvent({.id = QString("d"), .title = "两行\r\n第二行, 逗号"}));
        // The CSV is written to a file for Python to read.
        QTemporaryDir files;
        const QString file = files.filePath("plan.csv");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(cli({"export", "--format", "csv", "--documents", source.path()}).out);
        out.close();
        QProcess python;
        // utf-8-sig drops the byte order mark and newline='' keeps the CRLF inside the quoted
        // title. Rows are joined with 0x1E, because titles may hold line breaks and commas.
        python.start("/usr/bin/python3",
                     {"-c",
                      "import csv, sys\n"
                      "rows = csv.DictReader(open(sys.argv[1], encoding='utf-8-sig', newline=''))\n"
                      "sys.stdout.write('\\x1e'.join('|'.join([r['id'], r['title'], r['isHabit']])"
                      " for r in rows))",
                      file});
        // Waits up to 60 seconds for Python.
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).split(QChar(0x1e)),
                 QStringList({"a-habit|晨跑|true", "b-task|写报告 \"季度\"|false",
                              "c-countdown|考试|false", "d|两行\r\n第二行, 逗号|false"}));
    }

    void usageErrorsExitTwo()
    {
        // Usage errors all exit 2: an unknown option, an unknown format, csv as an import format,
        // --replace with a calendar file, import with no source, and an unknown command.
        QCOMPARE(cli({"export", "--bogus"}).exitCode, 2);
        QCOMPARE(cli({"export", "--format", "xml"}).exitCode, 2);
        QCOMPARE(cli({"import", "-", "--format", "csv"}).exitCode, 2);
        QCOMPARE(cli({"import", "--replace", "plan.ics"}).exitCode, 2);
        QCOMPARE(cli({"import"}).exitCode, 2);
        QCOMPARE(cli({"nonsense"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestBackupCommands)
#include "tst_backup_commands.moc"
