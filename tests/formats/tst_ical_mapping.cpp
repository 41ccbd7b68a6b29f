/*
 * Tests how PlanEvent maps to iCalendar text and back, through whole calendars
 * (ical::writeCalendar and readCalendar) and single sync resources (writeResource and
 * readResource, with the extras an item keeps from another client). Round trips compare the JSON
 * form of events, so a difference in any field fails. Other tests look for exact unfolded property
 * lines, read other clients' fixture files from the :/fixtures/ resources, or check the fault,
 * line and field of a refusal. Most tests first set the process zone with LocalZone, because local
 * times are written with that zone's TZID and read back as wall times in it. One test gives the
 * written file to Python's icalendar module to read.
 */
#include "format_error_text.h"
#include "formats/box_json.h"
#include "formats/ical_calendar.h"
#include "formats/plan_event_json.h"
#include "support/local_zone.h"
#include "sync/caldav_object.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Lets PlanEvent serve as a QTest data column, which refusesWhatNoCalendarReadsBack_data relies
// on.
Q_DECLARE_METATYPE(PlanEvent)

namespace {

// Given as the write time on every write; it shows up as DTSTAMP and COMPLETED 20261216T080000Z.
const QDateTime kStamp(QDate(2026, 12, 16), QTime(8, 0), Qt::UTC);

QDateTime local(int y, int mo, int d, int h, int mi, int ms = 0)
{
    // Qt::LocalTime keeps only the wall time, so the instant follows whichever LocalZone is set
    // when it is read or converted.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, 0, ms), Qt::LocalTime);
}

QDateTime utc(int y, int mo, int d, int h, int mi, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, 0, ms), Qt::UTC);
}

QString json(const PlanEvent& event)
{
    // Comparing the serialized text compares every field at once and prints both sides when they
    // differ.
    return box_json::write(plan_event_json::toValue(event));
}

QString time(const std::optional<QDateTime>& value)
{
    return value ? box_json::dateTime(*value) : u"-"_s;
}

// The fields another calendar can set, in one line.
QString reading(const PlanEvent& e)
{
    // For example "Holiday|2026-07-01T00:00:00.000+08:00|-|-|----". The flags come in the order I,
    // U, D, H, each "-" when unset, and a missing time or place is "-".
    return u"%1|%2|%3|%4|%5%6%7%8"_s
        .arg(e.title(), time(e.startTime()), time(e.endTime()), e.location().value_or(u"-"_s))
        .arg(e.isImportant() ? u"I"_s : u"-"_s, e.isUrgent() ? u"U"_s : u"-"_s,
             e.isCompleted() ? u"D"_s : u"-"_s, e.isHabit() ? u"H"_s : u"-"_s);
}

QByteArray fixture(const QString& name)
{
    QFile file(u":/fixtures/"_s + name);
    // qFatal ends the whole test program, so a missing fixture cannot pass quietly.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The text with its folded lines joined, so a test can look for whole properties.
QString unfolded(const QByteArray& text)
{
    // CRLF followed by a space is a folded continuation and is removed first. Turning CRLF into
    // "\n" first would leave "\n " behind, which the first replacement no longer matches.
    return QString::fromUtf8(text).replace(u"\r\n "_s, QString()).replace(u"\r\n"_s, u"\n"_s);
}

QList<PlanEvent> readBack(const QByteArray& text)
{
    ical::IcalError error;
    const auto reading = ical::readCalendar(text, &error);
    // A failed read only warns and yields an empty list, which the callers' size or content checks
    // then catch.
    if (!reading)
        qWarning() << formatErrorText(error);
    QList<PlanEvent> events;
    for (const ical::IcalItem& item : reading.value_or(ical::IcalReading()).items)
        events.append(item.event);
    return events;
}

PlanEvent::Init taskWithEveryField()
{
    // The title holds a quote, semicolon, comma and backslash, all of which iCalendar text has to
    // escape, and the place holds a comma.
    return {.id = u"task-1"_s,
            .title = u"写报告 \"季度\"; a, b\\c"_s,
            .startTime = local(2026, 3, 3, 9, 0),
            .endTime = local(2026, 3, 3, 10, 30),
            .location = u"会议室 3, 楼 A"_s,
            .isImportant = true,
            .isUrgent = true,
            .isCompleted = true,
            .sortOrder = -7,
            .deadline = local(2026, 3, 4, 18, 0)};
}

// Keys are kept as opaque strings; the third is not a date at all. The values mix a UTC time with
// milliseconds, a local time and both-absent pairs.
HabitExceptions dayPlans()
{
    HabitExceptions plans;
    plans.set(u"2026-03-05"_s, {local(2026, 3, 5, 7, 0), std::nullopt});
    plans.set(u"2026-03-01"_s, {std::nullopt, std::nullopt});
    plans.set(u"a key/with spaces%"_s, {utc(2026, 3, 2, 1, 0, 5), local(2026, 3, 2, 9, 30)});
    return plans;
}

} // namespace

class TestIcalMapping : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldSurvivesARoundTrip_data();
    void everyFieldSurvivesARoundTrip();
    void writesWhatOtherCalendarsRead();
    void namesTheLocalZone_data();
    void namesTheLocalZone();
    void readsOtherClients_data();
    void readsOtherClients();
    void keepsWhatItDoesNotMap();
    void readsCheckInsFromInstances_data();
    void readsCheckInsFromInstances();
    void readsTimesAsWritten_data();
    void readsTimesAsWritten();
    void refusesMalformedText_data();
    void refusesMalformedText();
    void mergesRepeatedUids();
    void refusesWhatNoCalendarReadsBack_data();
    void refusesWhatNoCalendarReadsBack();
    void writesTextsOtherParsersRead();
    void keepsADueDateADueDate();
    void writesOneCategoriesLine();
    void keepsAnotherClientsInstances();
    void digestsOfUnchangedEventsStayTheSame();
    void anotherParserReadsTheSameEvents();
};

void TestIcalMapping::everyFieldSurvivesARoundTrip_data()
{
    QTest::addColumn<QByteArray>("zone");
    // Made in the row's zone: a local date-time keeps its wall time when the zone changes.
    QTest::addColumn<std::function<PlanEvent()>>("makeEvent");
    // init is captured by value, and PlanEvent is only built when the test calls makeEvent.
    const auto row = [](const char* name, const char* zone, std::function<PlanEvent::Init()> init) {
        QTest::newRow(name) << QByteArray(zone)
                            << std::function<PlanEvent()>([init] { return PlanEvent(init()); });
    };
    row("task with every field", "Asia/Shanghai", taskWithEveryField);
    row("bare task", "Asia/Shanghai",
        [] { return PlanEvent::Init{.id = u"t"_s, .title = u"x"_s}; });
    row("empty title and place", "Asia/Shanghai", [] {
        return PlanEvent::Init{
            .id = u"e"_s, .title = QString(), .location = QString(), .isUrgent = true};
    });
    row("long multi-line emoji text", "Asia/Shanghai", [] {
        return PlanEvent::Init{.id = u"long"_s,
                               .title = u"🏃‍♀️ 晨跑 "_s.repeated(120) +
                                        u"\nsecond line\ttab"_s,
                               .location = u"📍"_s.repeated(80)};
    });
    // The largest qint64 sort order and the 250 ms have to survive the trip unchanged.
    row("UTC times with milliseconds", "Asia/Shanghai", [] {
        return PlanEvent::Init{.id = u"utc"_s,
                               .title = u"AI 提议"_s,
                               .startTime = utc(2025, 6, 1, 1, 0, 250),
                               .endTime = utc(2025, 6, 1, 2, 0),
                               .sortOrder = std::numeric_limits<qint64>::max()};
    });
    // Berlin leaves summer time on 2026-10-25 at 01:00Z. 00:30Z is 02:30 CEST, the first 02:30,
    // and 01:30Z in the next row is 02:30 CET, the second. fromMSecsSinceEpoch gives the local
    // time of each instant.
    row("local time in the repeated autumn hour, first pass", "Europe/Berlin", [] {
        return PlanEvent::Init{.id = u"dst-autumn-1"_s,
                               .title = u"夜班"_s,
                               .startTime = QDateTime::fromMSecsSinceEpoch(
                                   utc(2026, 10, 25, 0, 30).toMSecsSinceEpoch())};
    });
    row("local time in the repeated autumn hour, second pass", "Europe/Berlin", [] {
        return PlanEvent::Init{.id = u"dst-autumn"_s,
                               .title = u"夜班"_s,
                               .startTime = QDateTime::fromMSecsSinceEpoch(
                                   utc(2026, 10, 25, 1, 30).toMSecsSinceEpoch()),
                               .endTime = local(2026, 10, 25, 4, 0)};
    });
    // On 2026-03-29 the Berlin clock jumps from 02:00 to 03:00, so 01:59 is the last minute before
    // the gap and 03:00 the first after it.
    row("local times on the spring clock change", "Europe/Berlin", [] {
        return PlanEvent::Init{.id = u"dst-spring"_s,
                               .title = u"换表"_s,
                               .startTime = local(2026, 3, 29, 1, 59),
                               .endTime = local(2026, 3, 29, 3, 0)};
    });
    // The check-ins are out of order and mix midnight, noon and UTC values; the JSON comparison
    // requires them back exactly as given.
    row("habit with check-ins and day plans", "Europe/Berlin", [] {
        return PlanEvent::Init{
            .id = u"habit"_s,
            .title = u"晨跑"_s,
            .startTime = local(2026, 3, 1, 6, 30),
            .endTime = local(2026, 3, 1, 7, 0),
            .isImportant = true,
            .isHabit = true,
            .streakDates = QList<QDateTime>{local(2026, 3, 29, 0, 0), local(2026, 3, 2, 0, 0),
                                            utc(2026, 3, 3, 0, 0), local(2026, 3, 4, 12, 0)},
            .habitExceptions = dayPlans()};
    });
    // An empty check-in list and empty day plans have to come back empty, not absent.
    row("new habit: empty check-ins and day plans", "Asia/Shanghai", [] {
        return PlanEvent::Init{.id = u"habit-new"_s,
                               .title = u"背单词"_s,
                               .startTime = local(2026, 12, 16, 0, 0),
                               .isImportant = true,
                               .isHabit = true,
                               .streakDates = QList<QDateTime>{},
                               .habitExceptions = HabitExceptions()};
    });
    row("countdown with an end and a day plan", "Asia/Shanghai", [] {
        return PlanEvent::Init{.id = u"countdown"_s,
                               .title = u"考试"_s,
                               .endTime = local(2026, 6, 1, 12, 0),
                               .isImportant = true,
                               .habitExceptions = dayPlans(),
                               .isCountdown = true,
                               .deadline = utc(2026, 6, 1, 1, 0)};
    });
    // The years 1 and 3000 are the bounds that the refusal texts name; the end also carries 999
    // ms.
    row("first and last years the iCalendar form holds", "Asia/Shanghai", [] {
        return PlanEvent::Init{.id = u"edges"_s,
                               .title = u"edges"_s,
                               .startTime = utc(1, 1, 1, 0, 0),
                               .endTime = local(3000, 12, 31, 23, 59, 999)};
    });
}

void TestIcalMapping::everyFieldSurvivesARoundTrip()
{
    QFETCH(QByteArray, zone);
    QFETCH(std::function<PlanEvent()>, makeEvent);
    LocalZone inZone(zone.constData());
    const auto event = std::make_shared<PlanEvent>(makeEvent());

    ical::IcalError error;
    const auto text = ical::writeCalendar({*event}, kStamp, &error);
    QVERIFY2(text, qPrintable(formatErrorText(error)));
    const QList<PlanEvent> back = readBack(*text);
    QCOMPARE(back.size(), 1);
    QCOMPARE(json(back.first()), json(*event));

    // One event's resource, as a sync writes it, comes back the same too.
    const auto resource = ical::writeResource(*event, {}, kStamp, &error);
    QVERIFY2(resource, qPrintable(formatErrorText(error)));
    const auto item = ical::readResource(*resource, &error);
    QVERIFY2(item, qPrintable(formatErrorText(error)));
    QCOMPARE(json(item->event), json(*event));
}

void TestIcalMapping::writesWhatOtherCalendarsRead()
{
    LocalZone inZone("Europe/Berlin");
    ical::IcalError error;
    const auto text =
        ical::writeCalendar({PlanEvent({.id = u"a"_s,
                                        .title = u"Plan"_s,
                                        .startTime = local(2026, 7, 1, 9, 0),
                                        .endTime = utc(2026, 7, 1, 10, 0),
                                        .isImportant = true,
                                        .isCompleted = true}),
                             PlanEvent({.id = u"h"_s,
                                        .title = u"Run"_s,
                                        .startTime = local(2026, 1, 5, 6, 0),
                                        .isHabit = true,
                                        .streakDates = QList<QDateTime>{local(2026, 1, 6, 0, 0)}}),
                             PlanEvent({.id = u"c"_s,
                                        .title = u"Exam"_s,
                                        .isUrgent = true,
                                        .isCountdown = true,
                                        .deadline = local(2026, 6, 1, 8, 0)}),
                             // The first pass through the repeated hour is its plain wall time.
                             PlanEvent({.id = u"n"_s,
                                        .title = u"Night"_s,
                                        .startTime = QDateTime::fromMSecsSinceEpoch(
                                            utc(2026, 10, 25, 0, 30).toMSecsSinceEpoch())})},
                            kStamp, &error);
    QVERIFY2(text, qPrintable(formatErrorText(error)));
    const QString ics = unfolded(*text);
    // Each string must appear verbatim. Local times carry TZID=Europe/Berlin, while the UTC end of
    // "a" keeps its Z. "a" is important, not urgent and done, hence PRIORITY:1 and COMPLETED at
    // kStamp, while the habit gets PRIORITY:5. The night event's 00:30Z becomes 023000, its
    // first-pass wall time. The countdown's deadline is written as DUE.
    for (const QString& line :
         {u"BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:"_s, u"\nBEGIN:VTIMEZONE\nTZID:Europe/Berlin\n"_s,
          u"\nBEGIN:DAYLIGHT\nDTSTART:20260329T020000\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\n"_s,
          u"\nUID:a\nDTSTAMP:20261216T080000Z\nSUMMARY:Plan\n"_s,
          u"\nDTSTART;TZID=Europe/Berlin:20260701T090000\nDUE:20260701T100000Z\n"_s,
          u"\nPRIORITY:1\nCATEGORIES:重要不紧急\nSTATUS:COMPLETED\nCOMPLETED:20261216T080000Z\n"_s,
          u"\nPRIORITY:5\nCATEGORIES:不重要不紧急\nSTATUS:NEEDS-ACTION\n"_s,
          u"\nRRULE:FREQ=DAILY\nX-ORVELLE-HABIT:TRUE\nX-ORVELLE-STREAK-DATES:20260106\n"_s,
          // The check-in as the daily to-do's completed instance of that day.
          u"\nBEGIN:VTODO\nUID:h\nDTSTAMP:20261216T080000Z\n"
          "RECURRENCE-ID;TZID=Europe/Berlin:20260106T060000\nSUMMARY:Run\n"
          "DTSTART;TZID=Europe/Berlin:20260106T060000\nSTATUS:COMPLETED\n"
          "COMPLETED:20261216T080000Z\nEND:VTODO\n"_s,
          u"\nDTSTART;TZID=Europe/Berlin:20261025T023000\n"_s,
          u"\nDUE;TZID=Europe/Berlin:20260601T080000\n"_s, u"\nX-ORVELLE-COUNTDOWN:TRUE\n"_s})
        QVERIFY2(ics.contains(line), qPrintable(line));
    // Exact seconds and unrepeated hours need no instant of their own.
    QVERIFY(!ics.contains(u"X-ORVELLE-INSTANT"_s));
}

void TestIcalMapping::namesTheLocalZone_data()
{
    // Each value is a TZ setting: a zone id, ":" followed by a zone file path, or a POSIX rule.
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("start");
    QTest::newRow("by name") << QByteArray("Asia/Shanghai")
                             << u"DTSTART;TZID=Asia/Shanghai:20260301T090000"_s;
    // How the app pins the system's zone.
    QTest::newRow("by its file") << QByteArray(":/usr/share/zoneinfo/America/New_York")
                                 << u"DTSTART;TZID=America/New_York:20260301T090000"_s;
    QTest::newRow("by a rule") << QByteArray("<+03>-3")
                               << u"DTSTART;TZID=<+03>-3:20260301T090000"_s;
    // A path that names no zone leaves the time floating, with no TZID.
    QTest::newRow("a file without a zone name: floating")
        << QByteArray(":/nonexistent/zone") << u"DTSTART:20260301T090000"_s;
}

void TestIcalMapping::namesTheLocalZone()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, start);
    LocalZone inZone(tz.constData());
    const PlanEvent event({.title = u"t"_s, .startTime = local(2026, 3, 1, 9, 0)});
    ical::IcalError error;
    const auto text = ical::writeCalendar({event}, kStamp, &error);
    QVERIFY2(text, qPrintable(formatErrorText(error)));
    const QString ics = unfolded(*text);
    QVERIFY2(ics.contains(u"\n"_s + start + u"\n"_s), qPrintable(ics));
    // A VTIMEZONE is written exactly when DTSTART names a zone.
    QCOMPARE(ics.contains(u"BEGIN:VTIMEZONE"_s), start.contains(u"TZID"_s));
    QCOMPARE(json(readBack(*text).value(0, event)), json(event));
}

void TestIcalMapping::readsOtherClients_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("extras");
    const QString desk = u"desktop_tasks.ics"_s;
    const QString mobile = u"mobile_events.ics"_s;
    // Each row gives a fixture file, the UID it looks up, the expected reading line, and lines
    // that must survive in that item's extras.
    QTest::newRow("task with an alarm, in progress")
        << desk << u"parent-todo@desk.example"_s
        << u"Quarterly report|2026-03-02T01:00:00.000Z|2026-03-05T09:00:00.000Z|-|I---"_s
        << QStringList{u"BEGIN:VTODO"_s,
                       u"DESCRIPTION:Collect numbers\\, then write."_s,
                       u"STATUS:IN-PROCESS"_s,
                       u"PERCENT-COMPLETE:40"_s,
                       u"X-DESK-SORT-KEY:00042"_s,
                       u"BEGIN:VALARM"_s,
                       u"TRIGGER;RELATED=START:-PT15M"_s,
                       u"CREATED:20260301T080000Z"_s};
    QTest::newRow("done sub-task due on a day")
        << desk << u"child-todo@desk.example"_s
        << u"Ask finance for the numbers|2026-03-04T00:00:00.000+08:00|-|-|--D-"_s
        << QStringList{u"RELATED-TO;RELTYPE=PARENT:parent-todo@desk.example"_s};
    // A daily to-do from another client is read as a habit, hence the H flag.
    QTest::newRow("daily to-do is a habit")
        << desk << u"daily-todo@desk.example"_s
        << u"Stretch|2026-03-01T00:00:00.000+08:00|-|-|---H"_s << QStringList{};
    QTest::newRow("event in a zone with its VTIMEZONE")
        << mobile << u"ny-call@pocket.example"_s
        << u"Call with New York 📞|2026-06-15T21:00:00.000+08:00|2026-06-15T22:00:00.000+08:00|Zoom|----"_s
        << QStringList{u"BEGIN:VEVENT"_s, u"X-POCKET-TRAVEL-TIME:PT30M"_s, u"ACTION:AUDIO"_s};
    QTest::newRow("all-day event on its day") << mobile << u"holiday@pocket.example"_s
                                              << u"Holiday|2026-07-01T00:00:00.000+08:00|-|-|----"_s
                                              << QStringList{u"TRANSP:TRANSPARENT"_s};
    // A three-day all-day event starts at midnight on the 10th, and its end is read as 23:59 on
    // the 12th.
    QTest::newRow("all-day event over three days")
        << mobile << u"trip@pocket.example"_s
        << u"Trip|2026-07-10T00:00:00.000+08:00|2026-07-12T23:59:00.000+08:00|-|----"_s
        << QStringList{};
    // A 15-minute DURATION gives the end: 14:30 to 14:45 at +08:00.
    QTest::newRow("weekly event with a duration in a zone only its VTIMEZONE knows")
        << mobile << u"standup@pocket.example"_s
        << u"Standup|2026-06-08T14:30:00.000+08:00|2026-06-08T14:45:00.000+08:00|-|----"_s
        << QStringList{u"RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR"_s,
                       u"EXDATE;TZID=Office Time:20260610T093000"_s};
    // A wall time of the repeated autumn hour names its first pass, one of a skipped spring
    // hour counts with the offset before the change.
    QTest::newRow("repeated hour of an IANA zone")
        << mobile << u"night-ny@pocket.example"_s
        << u"Night shift NY|2026-11-01T13:30:00.000+08:00|2026-11-01T15:00:00.000+08:00|-|----"_s
        << QStringList{};
    // 08:30 +08:00 is 00:30Z, which is 02:30 at +0200, so the first pass is taken here too.
    QTest::newRow("repeated hour of a zone only its VTIMEZONE knows")
        << mobile << u"night-harbour@pocket.example"_s
        << u"Night shift harbour|2026-10-25T08:30:00.000+08:00|2026-10-25T10:30:00.000+08:00|-|----"_s
        << QStringList{};
    QTest::newRow("skipped spring hour")
        << mobile << u"spring-gap@pocket.example"_s
        << u"Spring gap|2026-03-08T15:30:00.000+08:00|2026-03-08T16:00:00.000+08:00|-|----"_s
        << QStringList{};
    QTest::newRow("zone by its Windows name")
        << mobile << u"windows-zone@pocket.example"_s
        << u"Berlin review|2026-01-05T21:00:00.000+08:00|2026-01-05T22:00:00.000+08:00|-|----"_s
        << QStringList{};
}

void TestIcalMapping::readsOtherClients()
{
    QFETCH(QString, file);
    QFETCH(QString, uid);
    QFETCH(QString, expected);
    QFETCH(QStringList, extras);

    ical::IcalError error;
    const auto read = ical::readCalendar(fixture(file), &error);
    QVERIFY2(read, qPrintable(formatErrorText(error)));
    const QList<ical::IcalItem>& items = read->items;
    // Overridden instances (a moved standup, a stretch done on a day) are no events of their own.
    QCOMPARE(items.size(), file == u"desktop_tasks.ics"_s ? 3 : 8);
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&uid](const auto& i) { return i.event.id() == uid; });
    QVERIFY(item != items.end());
    QCOMPARE(reading(item->event), expected);
    // extras.text holds what the reader kept but did not map, unfolded here for line searches.
    const QString kept = unfolded(item->extras.text.toUtf8());
    for (const QString& line : extras)
        QVERIFY2(kept.contains(line), qPrintable(kept));
    // The item's own part, ahead of its instances and zones, holds nothing Orvelle maps.
    qsizetype ownEnd = kept.size();
    // ownEnd is the first place where a nested to-do, event or zone begins, or the end of the text
    // if there is none.
    for (const QString& next : {u"\nBEGIN:VTODO"_s, u"\nBEGIN:VEVENT"_s, u"\nBEGIN:VTIMEZONE"_s}) {
        if (const qsizetype at = kept.indexOf(next); at >= 0)
            ownEnd = std::min(ownEnd, at);
    }
    // "\nDUE" keeps its newline, so only a DUE at the start of a line counts.
    for (const char* mapped : {"UID:", "SUMMARY:", "DTSTART", "DTSTAMP:", "\nDUE", "DTEND"})
        QVERIFY2(!kept.left(ownEnd).contains(QLatin1String(mapped)), mapped);
}

void TestIcalMapping::keepsWhatItDoesNotMap()
{
    ical::IcalError error;
    const auto events = ical::readCalendar(fixture(u"mobile_events.ics"_s), &error);
    QVERIFY2(events, qPrintable(formatErrorText(error)));
    // The call is the first item of the file, which the next line checks.
    const ical::IcalItem& call = events->items.first();
    QCOMPARE(call.event.id(), u"ny-call@pocket.example"_s);

    // Changed in Orvelle, written back with its extras: still a VEVENT with its alarm and the
    // other client's property, and the change is there.
    const PlanEvent done = call.event.copyWith({.title = u"Call NY"_s, .isCompleted = true});
    const auto text = ical::writeResource(done, call.extras, kStamp, &error);
    QVERIFY2(text, qPrintable(formatErrorText(error)));
    const QString ics = unfolded(*text);
    QVERIFY2(ics.contains(u"\nBEGIN:VEVENT\nUID:ny-call@pocket.example\n"_s), qPrintable(ics));
    // The end keeps the TZID it was read with, Asia/Shanghai, though no LocalZone is set in this
    // test.
    QVERIFY(ics.contains(u"\nDTEND;TZID=Asia/Shanghai:20260615T220000\n"_s));
    const auto again = ical::readResource(*text, &error);
    QVERIFY2(again, qPrintable(formatErrorText(error)));
    QCOMPARE(json(again->event), json(done));
    // Writing back leaves the extras as they were, so a second read finds the same unmapped text.
    QCOMPARE(again->extras.text, call.extras.text);

    // A task in progress elsewhere keeps its state until Orvelle completes it.
    const auto tasks = ical::readCalendar(fixture(u"desktop_tasks.ics"_s), &error);
    QVERIFY(tasks);
    const ical::IcalItem& report = tasks->items.first();
    const auto open = ical::writeResource(report.event, report.extras, kStamp, &error);
    // While the task is open, the other client's IN-PROCESS stays, and NEEDS-ACTION is not added.
    QVERIFY(open && open->contains("STATUS:IN-PROCESS") && !open->contains("NEEDS-ACTION"));
    const auto closed = ical::writeResource(report.event.copyWith({.isCompleted = true}),
                                            report.extras, kStamp, &error);
    // Once completed, the single STATUS line is COMPLETED and no second STATUS appears.
    QVERIFY(closed && closed->count("STATUS:") == 1 && closed->contains("STATUS:COMPLETED"));
}

void TestIcalMapping::readsCheckInsFromInstances_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    // An overriding instance of UID h at 06:30 on the given day, with the given STATUS.
    const auto instance = [](const char* day, const char* status) {
        return "BEGIN:VTODO\r\nUID:h\r\nRECURRENCE-ID;TZID=Asia/Shanghai:" + QByteArray(day) +
               "T063000\r\nDTSTART;TZID=Asia/Shanghai:" + day + "T063000\r\nSTATUS:" + status +
               "\r\nEND:VTODO\r\n";
    };
    // The habit's series component, still open, so each row can add lines before its own
    // END:VTODO.
    const QByteArray habit = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:h\r\n"
                             "DTSTART;TZID=Asia/Shanghai:20260301T063000\r\nRRULE:FREQ=DAILY\r\n";
    const QByteArray end = "END:VCALENDAR\r\n";
    QTest::newRow("another client's daily to-do")
        << fixture(u"desktop_tasks.ics"_s) << u"2026-03-02T00:00:00.000+08:00"_s;
    // Orvelle's exact list stays where no instance speaks of the day.
    QTest::newRow("Orvelle's habit, checked in and out elsewhere")
        << habit +
               "X-ORVELLE-HABIT:TRUE\r\n"
               "X-ORVELLE-STREAK-DATES:20260303T120000+0800 20260302 20260304\r\n"
               "END:VTODO\r\n" +
               instance("20260302", "COMPLETED") + instance("20260304", "NEEDS-ACTION") +
               instance("20260306", "COMPLETED") + end
        << u"2026-03-03T12:00:00.000+08:00 2026-03-02T00:00:00.000+08:00 "
           "2026-03-06T00:00:00.000+08:00"_s;
    // In the row before, 20260304 goes because its instance is NEEDS-ACTION, and 20260306 comes in
    // from a COMPLETED instance. 20260303, which no instance names, keeps Orvelle's 12:00. In this
    // row, with no X-ORVELLE-STREAK-DATES and only an open instance, the list stays null.
    QTest::newRow("only open instances: still no check-in list")
        << habit + "END:VTODO\r\n" + instance("20260302", "NEEDS-ACTION") + end << u"null"_s;
    // An instance under UID other adds nothing to h's check-ins.
    QTest::newRow("instances of another item")
        << habit + "END:VTODO\r\n" +
               instance("20260302", "COMPLETED").replace("UID:h", "UID:other") + end
        << u"null"_s;
}

void TestIcalMapping::readsCheckInsFromInstances()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    ical::IcalError error;
    const auto reading = ical::readCalendar(text, &error);
    QVERIFY2(reading, qPrintable(formatErrorText(error)));
    const QList<ical::IcalItem>& items = reading->items;
    const auto habit =
        std::find_if(items.begin(), items.end(), [](const auto& i) { return i.event.isHabit(); });
    QVERIFY(habit != items.end());
    QStringList days;
    for (const QDateTime& day : habit->event.streakDates().value_or(QList<QDateTime>()))
        days << box_json::dateTime(day);
    // "null" keeps an absent list apart from an empty one, which would join to "".
    QCOMPARE(habit->event.streakDates() ? days.join(u' ') : u"null"_s, expected);
}

void TestIcalMapping::readsTimesAsWritten_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // A name that is no zone is a wall time here, not UTC under another name.
    QTest::newRow("one-word zone nobody describes")
        << QByteArray("DTSTART;TZID=FOO:20260301T090000\r\n") << u"2026-03-01T09:00:00.000+08:00"_s
        << u"-"_s;
    // "Beijing" is no zone id, so 09:00 is read as a wall time in the local +08:00 zone.
    QTest::newRow("a city's name") << QByteArray("DTSTART;TZID=Beijing:20260301T090000\r\n")
                                   << u"2026-03-01T09:00:00.000+08:00"_s << u"-"_s;
    // US/Eastern is an alias of America/New_York: 09:00 EST (-5) is 14:00Z, or 22:00 at +08:00.
    QTest::newRow("an alias of the zone data")
        << QByteArray("DTSTART;TZID=US/Eastern:20260301T090000\r\n")
        << u"2026-03-01T22:00:00.000+08:00"_s << u"-"_s;
    // libical keeps each number of a duration in 32 bits.
    QTest::newRow("a duration past 32 bits")
        << QByteArray("DTSTART:20260101T000000Z\r\nDURATION:PT4294967296S\r\n")
        << u"2026-01-01T00:00:00.000Z"_s << u"2162-02-07T06:28:16.000Z"_s;
    // P2W is 14 days, 1 to 15 January. In the row before, the end is the start plus 2^32 seconds,
    // exactly as written.
    QTest::newRow("weeks and days")
        << QByteArray("DTSTART:20260101T000000Z\r\nDURATION:P2W\r\n")
        << u"2026-01-01T00:00:00.000Z"_s << u"2026-01-15T00:00:00.000Z"_s;
}

void TestIcalMapping::readsTimesAsWritten()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // Floating and unknown-zone times are read in this zone, hence the +08:00 results.
    LocalZone inZone("Asia/Shanghai");
    const QList<PlanEvent> events =
        readBack("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t\r\n" + lines +
                 "END:VTODO\r\nEND:VCALENDAR\r\n");
    QCOMPARE(events.size(), 1);
    QCOMPARE(time(events.first().startTime()), start);
    QCOMPARE(time(events.first().endTime()), end);
}

void TestIcalMapping::refusesMalformedText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<ical::IcalFault>("fault");
    QTest::addColumn<QString>("field");
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:x\r\n";
    const QByteArray tail = "END:VTODO\r\nEND:VCALENDAR\r\n";
    using F = ical::IcalFault;
    QTest::newRow("empty") << QByteArray() << 1 << F::Empty << QString();
    QTest::newRow("not a calendar")
        << QByteArray("{\"plan_events\":[]}\n") << 1 << F::NotContentLine << QString();
    QTest::newRow("other component first") << QByteArray("BEGIN:VTODO\r\nEND:VTODO\r\n") << 1
                                           << F::WrongFirstComponent << u"VCALENDAR"_s;
    QTest::newRow("line without a colon")
        << head + "SUMMARY hello\r\n" + tail << 5 << F::NotContentLine << QString();
    QTest::newRow("END of another component")
        << head + "END:VEVENT\r\n" + tail << 5 << F::EndWithoutBegin << u"VEVENT"_s;
    // With no END for the calendar, the fault is reported at the line that opens it.
    QTest::newRow("never closed") << head + "END:VTODO\r\n"
                                  << 1 << F::NeverClosed << u"VCALENDAR"_s;
    QTest::newRow("folded line first") << QByteArray(" X\r\n") << 1 << F::FoldedFirst << QString();
    QTest::newRow("bad date-time")
        << head + "SUMMARY:a\r\nDUE:2026x\r\n" + tail << 6 << F::BadValue << u"DUE"_s;
    QTest::newRow("not UTF-8") << head + "SUMMARY:caf\xe9\r\n" + tail << 5 << F::NotUtf8
                               << QString();
    // Named by its line, past another component's alarm.
    QTest::newRow("UID too long")
        << head + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n" +
               "END:VTODO\r\nBEGIN:VTODO\r\nUID:" + QByteArray(256, 'u') + "\r\n" + tail
        << 11 << F::UidTooLong << u"UID"_s;
    QTest::newRow("bad Orvelle value") << head + "X-ORVELLE-SORT-ORDER:first\r\n" + tail << 5
                                       << F::BadOrvelleValue << u"X-ORVELLE-SORT-ORDER"_s;
    QTest::newRow("bad check-in day") << head + "X-ORVELLE-STREAK-DATES:20260230\r\n" + tail << 5
                                      << F::BadOrvelleValue << u"X-ORVELLE-STREAK-DATES"_s;
    // Codes, not libical's English, however libical words its complaint.
    QTest::newRow("a parameter libical refuses")
        << head + "DTSTART;VALUE=FOO:20260101T000000\r\n" + tail << 5 << F::BadValue
        << u"DTSTART"_s;
    const QByteArray start = "DTSTART:20260301T090000Z\r\n";
    QTest::newRow("negative duration") << head + start + "DURATION:-P10000W\r\n" + tail << 6
                                       << F::NegativeDuration << u"DURATION"_s;
    QTest::newRow("duration past the last year") << head + start + "DURATION:P99999999W\r\n" + tail
                                                 << 6 << F::YearOutOfRange << u"DURATION"_s;
    QTest::newRow("year 0") << head + "DTSTART:00000101T000000\r\n" + tail << 5 << F::YearOutOfRange
                            << u"DTSTART"_s;
    QTest::newRow("year 3001") << head + "DUE;VALUE=DATE:30010101\r\n" + tail << 5
                               << F::YearOutOfRange << u"DUE"_s;
    QTest::newRow("an Orvelle time past the last year")
        << head + "X-ORVELLE-DEADLINE:40000101T000000Z\r\n" + tail << 5 << F::YearOutOfRange
        << u"X-ORVELLE-DEADLINE"_s;
    QTest::newRow("control character in a UID")
        << QByteArray(
               "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:a\x01b\r\nEND:VTODO\r\nEND:VCALENDAR\r\n")
        << 3 << F::UidControlCharacter << u"UID"_s;
    // "\n" is an escaped newline inside the UID value; once decoded it is a line break, which is
    // refused like a control character.
    QTest::newRow("line break in a UID")
        << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:a\\nBEGIN:VEVENT\r\nEND:VTODO\r\n"
                      "END:VCALENDAR\r\n")
        << 3 << F::UidControlCharacter << u"UID"_s;
}

void TestIcalMapping::refusesMalformedText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(ical::IcalFault, fault);
    QFETCH(QString, field);
    ical::IcalError error;
    QVERIFY(!ical::readCalendar(text, &error));
    QCOMPARE(error.fault, fault);
    QCOMPARE(error.line, line);
    QCOMPARE(error.field, field);
}

// A UID given twice is one event, the later component's, counted once; a sync's resource with
// two is refused.
void TestIcalMapping::mergesRepeatedUids()
{
    const auto todo = [](const char* uid, const char* title) {
        return "BEGIN:VTODO\r\nUID:" + QByteArray(uid) + "\r\nSUMMARY:" + title +
               "\r\nEND:VTODO\r\n";
    };
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + todo("a", "first") +
                            todo("b", "other") + todo("a", "second") + "END:VCALENDAR\r\n";
    ical::IcalError error;
    const auto reading = ical::readCalendar(text, &error);
    QVERIFY2(reading, qPrintable(formatErrorText(error)));
    // merged counts components dropped for a repeated UID. "a" keeps the first one's place among
    // the items but holds the later component's SUMMARY.
    QCOMPARE(reading->merged, 1);
    QCOMPARE(reading->items.size(), 2);
    QCOMPARE(reading->items[0].event.title(), u"second"_s);
    QCOMPARE(reading->items[1].event.title(), u"other"_s);

    QVERIFY(!ical::readResource("BEGIN:VCALENDAR\r\n" + todo("a", "first") + todo("a", "second") +
                                    "END:VCALENDAR\r\n",
                                &error));
    // A resource must hold one item; detail gives how many it found.
    QCOMPARE(error.fault, ical::IcalFault::NotOneItem);
    QCOMPARE(error.detail, u"2"_s);
}

void TestIcalMapping::refusesWhatNoCalendarReadsBack_data()
{
    // A PlanEvent column, made possible by Q_DECLARE_METATYPE above.
    QTest::addColumn<PlanEvent>("event");
    QTest::addColumn<ical::IcalFault>("fault");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("english");
    QTest::newRow("a check-in past the last year")
        << PlanEvent({.id = u"far"_s,
                      .title = u"千年之约"_s,
                      .streakDates = QList<QDateTime>{utc(3001, 1, 1, 0, 0)}})
        << ical::IcalFault::YearOutOfRange << u"streakDates"_s
        << u"event \"千年之约\": streakDates is outside the years 1 to 3000 that the iCalendar "
           u"form "
           "holds"_s;
    // libical writes a UID's control characters raw, or drops them: either way not this id.
    QTest::newRow("an id with a control character")
        << PlanEvent({.id = u"a\u0007b"_s, .title = u"铃"_s})
        << ical::IcalFault::UidControlCharacter << u"id"_s
        << u"event \"铃\": id holds control characters"_s;
}

void TestIcalMapping::refusesWhatNoCalendarReadsBack()
{
    QFETCH(PlanEvent, event);
    QFETCH(ical::IcalFault, fault);
    QFETCH(QString, field);
    QFETCH(QString, english);
    ical::IcalError error;
    // A valid event comes first, and the whole write still fails because of the second.
    QVERIFY(!ical::writeCalendar({PlanEvent({.title = u"ok"_s}), event}, kStamp, &error));
    QCOMPARE(error.fault, fault);
    QCOMPARE(error.field, field);
    QCOMPARE(error.title.value_or(QString()), event.title());
    // The error's English text names the event by title, then the field and the reason.
    QCOMPARE(formatErrorText(error), english);
    // A single resource refuses the same event with the same fault.
    QVERIFY(!ical::writeResource(event, {}, kStamp, &error));
    QCOMPARE(error.fault, fault);
}

// Control characters have no place in a title; libical would write them raw.
void TestIcalMapping::writesTextsOtherParsersRead()
{
    // The tab and newline may stay in a title; the other control characters, DEL included, have to
    // go. The location starts with ESC.
    const PlanEvent event(
        {.id = u"t"_s, .title = u"a\u0001b\u0007c\td\ne\u007f"_s, .location = u"\u001b[31m红"_s});
    ical::IcalError error;
    const auto text = ical::writeCalendar({event}, kStamp, &error);
    QVERIFY2(text, qPrintable(formatErrorText(error)));
    // The uchar cast keeps UTF-8 bytes (0x80 and above) from counting as control characters.
    for (const char c : *text)
        QVERIFY2(uchar(c) >= 0x20 || c == '\r' || c == '\n' || c == '\t', qPrintable(*text));
    const QList<PlanEvent> back = readBack(*text);
    QCOMPARE(back.size(), 1);
    // Only the tab and newline remain, and "[31m" stays as plain text after the ESC is dropped.
    QCOMPARE(back.first().title(), u"abc\td\ne"_s);
    QCOMPARE(back.first().location(), u"[31m红"_s);
}

namespace {

// The item of another client's file, by its UID.
ical::IcalItem itemOf(const QByteArray& text, const QString& uid)
{
    ical::IcalError error;
    const auto reading = ical::readCalendar(text, &error);
    if (!reading)
        qFatal("unreadable: %s", qPrintable(formatErrorText(error)));
    for (const ical::IcalItem& item : reading->items) {
        if (item.event.id() == uid)
            return item;
    }
    qFatal("no item %s", qPrintable(uid));
}

// The component of uid that has (or has not) the given RECURRENCE-ID, unfolded.
QString componentIn(const QString& text, const QString& uid, const QString& recurrenceId = {})
{
    // Splitting at "BEGIN:" gives one part per component start. With no recurrenceId, contains("")
    // is true, so the component without a RECURRENCE-ID is chosen.
    for (const QString& part : text.split(u"BEGIN:"_s)) {
        if (part.contains(u"\nUID:"_s + uid + u"\n"_s) &&
            part.contains(u"RECURRENCE-ID"_s) == !recurrenceId.isEmpty() &&
            part.contains(recurrenceId))
            return part;
    }
    return {};
}

} // namespace

// Written back through a sync, another client's to-do due on a day stays due on that day.
void TestIcalMapping::keepsADueDateADueDate()
{
    LocalZone inZone("Asia/Shanghai");
    const ical::IcalItem child =
        itemOf(fixture(u"desktop_tasks.ics"_s), u"child-todo@desk.example"_s);
    ical::IcalError error;
    const auto text = ical::writeResource(child.event, child.extras, kStamp, &error);
    QVERIFY2(text, qPrintable(formatErrorText(error)));
    const QString todo = componentIn(unfolded(*text), child.event.id());
    // A to-do due on a day stays date-valued: no DTSTART is added, and no Orvelle property either.
    QVERIFY2(todo.contains(u"\nDUE;VALUE=DATE:20260304\n"_s), qPrintable(todo));
    QVERIFY2(!todo.contains(u"DTSTART"_s) && !todo.contains(u"X-ORVELLE-DUE-DAY"_s),
             qPrintable(todo));
    const auto again = ical::readResource(*text, &error);
    QVERIFY2(again, qPrintable(formatErrorText(error)));
    QCOMPARE(json(again->event), json(child.event));
    QCOMPARE(again->extras.text, child.extras.text);

    // Given a time in Orvelle, it starts then.
    const PlanEvent timed = child.event.copyWith({.startTime = local(2026, 3, 4, 9, 0)});
    const QString moved = componentIn(
        unfolded(*ical::writeResource(timed, child.extras, kStamp, &error)), child.event.id());
    // Once a time is given, the item starts at 09:00 local time and DUE is gone.
    QVERIFY2(moved.contains(u"\nDTSTART;TZID=Asia/Shanghai:20260304T090000\n"_s) &&
                 !moved.contains(u"DUE"_s),
             qPrintable(moved));
}

// Another client's categories and Orvelle's quadrant share one CATEGORIES line.
void TestIcalMapping::writesOneCategoriesLine()
{
    const QByteArray phone = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:p\r\n"
                             "SUMMARY:买菜\r\nCATEGORIES:家里,购物\r\nCATEGORIES:周末\r\n"
                             "END:VTODO\r\nEND:VCALENDAR\r\n";
    const ical::IcalItem item = itemOf(phone, u"p"_s);
    const PlanEvent urgent = item.event.copyWith({.isUrgent = true});
    ical::IcalError error;
    const auto text = ical::writeResource(urgent, item.extras, kStamp, &error);
    QVERIFY2(text, qPrintable(formatErrorText(error)));
    const QString ics = unfolded(*text);
    // The other client's two CATEGORIES lines and Orvelle's quadrant end up on one line, with the
    // quadrant last.
    QCOMPARE(ics.count(u"CATEGORIES"_s), 1);
    QVERIFY2(ics.contains(u"\nCATEGORIES:家里,购物,周末,紧急不重要\n"_s), qPrintable(ics));
    const auto again = ical::readResource(*text, &error);
    QVERIFY2(again, qPrintable(formatErrorText(error)));
    QCOMPARE(json(again->event), json(urgent));
    // The other client's categories stay in the extras unchanged, even though they are written on
    // the merged line.
    QCOMPARE(again->extras.text, item.extras.text);
}

// Another client's instances of a recurring item survive Orvelle's writes through a sync, a
// habit's following its check-ins; a whole file gives the same check-ins back.
void TestIcalMapping::keepsAnotherClientsInstances()
{
    LocalZone inZone("Asia/Shanghai");
    const ical::IcalItem stretch =
        itemOf(fixture(u"desktop_tasks.ics"_s), u"daily-todo@desk.example"_s);
    // The fixture's COMPLETED instance on the 2nd is the daily to-do's one check-in.
    QCOMPARE(stretch.event.streakDates(), QList<QDateTime>{local(2026, 3, 2, 0, 0)});
    // Checked in on the 3rd, out on the 2nd, in on the 5th, which no instance names yet.
    const PlanEvent changed = stretch.event.copyWith(
        {.streakDates = QList<QDateTime>{local(2026, 3, 3, 0, 0), local(2026, 3, 5, 0, 0)}});
    ical::IcalError error;
    const auto text = ical::writeResource(changed, stretch.extras, kStamp, &error);
    QVERIFY2(text, qPrintable(formatErrorText(error)));
    const QString ics = unfolded(*text);
    const QString id = stretch.event.id();
    const QString second =
        componentIn(ics, id, u"RECURRENCE-ID;TZID=Asia/Shanghai:20260302T000000"_s);
    const QString third =
        componentIn(ics, id, u"RECURRENCE-ID;TZID=Asia/Shanghai:20260303T000000"_s);
    const QString fifth =
        componentIn(ics, id, u"RECURRENCE-ID;TZID=Asia/Shanghai:20260305T000000"_s);
    // The 2nd is no longer a check-in, so its instance turns open, with no COMPLETED left.
    QVERIFY2(second.contains(u"\nSTATUS:NEEDS-ACTION\n"_s) && !second.contains(u"COMPLETED"_s),
             qPrintable(ics));
    // The 3rd already had an instance in the fixture; it keeps its own SUMMARY and is now
    // completed.
    QVERIFY2(third.contains(u"\nSUMMARY:Stretch (later)\n"_s) &&
                 third.contains(u"\nSTATUS:COMPLETED\n"_s),
             qPrintable(ics));
    // The 5th had no instance, so one is written, completed.
    QVERIFY2(fifth.contains(u"\nSTATUS:COMPLETED\n"_s), qPrintable(ics));
    const auto again = ical::readResource(*text, &error);
    QVERIFY2(again, qPrintable(formatErrorText(error)));
    QCOMPARE(json(again->event), json(changed));

    // Another item's moved instance comes back as it was, with the zone it names.
    const ical::IcalItem standup =
        itemOf(fixture(u"mobile_events.ics"_s), u"standup@pocket.example"_s);
    const auto meeting = ical::writeResource(standup.event, standup.extras, kStamp, &error);
    QVERIFY2(meeting, qPrintable(formatErrorText(error)));
    const QString moved = unfolded(*meeting);
    // The moved instance comes back with its zone's name and that zone's VTIMEZONE.
    QVERIFY2(moved.contains(u"\nRECURRENCE-ID;TZID=Office Time:20260612T093000\n"_s) &&
                 moved.contains(u"\nSUMMARY:Standup (moved)\n"_s) &&
                 moved.contains(u"\nTZID:Office Time\n"_s),
             qPrintable(moved));
    const auto standupAgain = ical::readResource(*meeting, &error);
    QVERIFY2(standupAgain, qPrintable(formatErrorText(error)));
    QCOMPARE(standupAgain->extras.text, standup.extras.text);

    // A file carries the check-ins as completed instances of the day.
    const auto file = ical::writeCalendar({changed}, kStamp, &error);
    QVERIFY2(file, qPrintable(formatErrorText(error)));
    // A whole file carries no extras, and the same check-ins come back from the completed
    // instances it writes.
    QCOMPARE(json(readBack(*file).value(0, stretch.event)), json(changed));
}

// Sync records hold these digests: an event nobody changed must not look changed.
void TestIcalMapping::digestsOfUnchangedEventsStayTheSame()
{
    // Pinned so the local() times here stand for the same instants on each machine.
    LocalZone inZone("Asia/Shanghai");
    const QList<std::pair<PlanEvent, QByteArray>> events = {
        {PlanEvent(taskWithEveryField()),
         "f52600174c96e548a07582e86181de34615bd0e38b196b1742607f7db85fdc39"},
        {PlanEvent(
             {.id = u"habit"_s,
              .title = u"晨跑"_s,
              .startTime = local(2026, 3, 1, 6, 30),
              .endTime = local(2026, 3, 1, 7, 0),
              .isImportant = true,
              .isHabit = true,
              .streakDates = QList<QDateTime>{local(2026, 3, 2, 0, 0), utc(2026, 3, 3, 0, 0)}}),
         "8e97351cdc54369a6077c37e856218eafc70825484c176934abc5f4f89d36a15"},
        {PlanEvent({.id = u"countdown"_s,
                    .title = u"考试"_s,
                    .endTime = local(2026, 6, 1, 12, 0),
                    .isImportant = true,
                    .isCountdown = true,
                    .deadline = utc(2026, 6, 1, 1, 0)}),
         "fe0546e3e520e6546a1508a6d345dd2b0741745b961dce26c57d4ee749721bce"},
        {PlanEvent({.id = u"empty"_s, .title = QString(), .location = QString()}),
         "f8ec4db75fdedd5dacdbdbf13f7ad34c7bec9ae89a22b31a1ac8f89efec7da0f"},
    };
    // The expected digests are fixed strings; any change to how these four events are serialized
    // for digests makes this fail.
    for (const auto& [event, digest] : events) {
        ical::IcalError error;
        QCOMPARE(caldav_object::digest(event, &error).value_or(QByteArray()), digest);
    }
}

// Python's icalendar, a parser of its own, reads the same titles, times and completion.
void TestIcalMapping::anotherParserReadsTheSameEvents()
{
    LocalZone inZone("Europe/Berlin");
    const QList<PlanEvent> events = {
        PlanEvent({.id = u"a"_s,
                   .title = u"夜班 🌙, \"quoted\"; x"_s,
                   .startTime = local(2026, 10, 24, 23, 0),
                   .endTime = local(2026, 10, 25, 6, 0),
                   .isCompleted = true}),
        PlanEvent({.id = u"b"_s,
                   .title = u"UTC"_s,
                   .startTime = utc(2026, 3, 29, 0, 30),
                   .endTime = local(2026, 3, 29, 3, 15)}),
        PlanEvent({.id = u"c"_s,
                   .title = u"倒计时"_s.repeated(40),
                   .isCountdown = true,
                   .deadline = local(2026, 7, 1, 9, 0)}),
        // Checked in on both sides of the autumn change; a day before the first one is no
        // instance of the daily rule.
        PlanEvent(
            {.id = u"d"_s,
             .title = u"晨跑"_s,
             .startTime = local(2026, 10, 24, 6, 0),
             .endTime = local(2026, 10, 24, 6, 30),
             .isHabit = true,
             .streakDates = QList<QDateTime>{local(2026, 10, 26, 0, 0), local(2026, 10, 24, 0, 0),
                                             local(2026, 10, 20, 0, 0)}}),
    };
    ical::IcalError error;
    const auto text = ical::writeCalendar(events, kStamp, &error);
    QVERIFY2(text, qPrintable(formatErrorText(error)));
    QTemporaryDir dir;
    QFile file(dir.filePath(u"plan.ics"_s));
    // Every byte must be written before the file is closed and handed to Python.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*text) == text->size());
    file.close();

    // Debian's own Python: another python3 may come first on PATH, without the module.
    const char* script = R"(
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
def utc(prop):
    return prop.dt.astimezone(__import__('datetime').timezone.utc).strftime('%Y%m%dT%H%M%SZ') if prop else '-'
for todo in cal.walk('VTODO'):
    print('|'.join([str(todo.get('SUMMARY', '')), utc(todo.get('DTSTART')), utc(todo.get('DUE')),
                    str(todo.get('STATUS')), utc(todo.get('RECURRENCE-ID'))]))
)";
    QProcess python;
    // The script prints one line per VTODO, series and instances alike: SUMMARY, DTSTART, DUE,
    // STATUS and RECURRENCE-ID, with times in UTC and "-" for a missing one. The run may take up
    // to 60 seconds.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(script), file.fileName()});
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());

    const auto stamp = [](const std::optional<QDateTime>& v) {
        return v ? v->toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s) : u"-"_s;
    };
    QStringList expected;
    for (const PlanEvent& e : events) {
        // A countdown's deadline is written as DUE, and otherwise the end time is.
        const auto due = e.isCountdown() ? e.deadline() : e.endTime();
        expected << u"%1|%2|%3|%4|-"_s.arg(e.title(), stamp(e.startTime()), stamp(due),
                                           e.isCompleted() ? u"COMPLETED"_s : u"NEEDS-ACTION"_s);
    }
    // The habit's instances follow all four series components, in check-in order with the 20th
    // left out. 06:00 on the 26th is 05:00Z in winter time, while on the 24th it is 04:00Z; each
    // ends 1800 s, or 30 minutes, later, and its RECURRENCE-ID equals its start.
    for (const QDateTime& at : {local(2026, 10, 26, 6, 0), local(2026, 10, 24, 6, 0)})
        expected << u"晨跑|%1|%2|COMPLETED|%1"_s.arg(stamp(at), stamp(at.addSecs(1800)));
    // trimmed drops the final newline, so the split yields no empty last entry.
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n'), expected);
}

QTEST_GUILESS_MAIN(TestIcalMapping)
#include "tst_ical_mapping.moc"
