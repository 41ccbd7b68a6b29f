#include "formats/box_json.h"
#include "formats/ical_calendar.h"
#include "formats/plan_event_json.h"
#include "support/local_zone.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDateTime kStamp(QDate(2026, 12, 16), QTime(8, 0), Qt::UTC);

QDateTime local(int y, int mo, int d, int h, int mi, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, 0, ms), Qt::LocalTime);
}

QDateTime utc(int y, int mo, int d, int h, int mi, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, 0, ms), Qt::UTC);
}

QString json(const PlanEvent& event)
{
    return box_json::write(plan_event_json::toValue(event));
}

QString time(const std::optional<QDateTime>& value)
{
    return value ? box_json::dateTime(*value) : u"-"_s;
}

// The fields another calendar can set, in one line.
QString reading(const PlanEvent& e)
{
    return u"%1|%2|%3|%4|%5%6%7%8"_s
        .arg(e.title(), time(e.startTime()), time(e.endTime()), e.location().value_or(u"-"_s))
        .arg(e.isImportant() ? u"I"_s : u"-"_s, e.isUrgent() ? u"U"_s : u"-"_s,
             e.isCompleted() ? u"D"_s : u"-"_s, e.isHabit() ? u"H"_s : u"-"_s);
}

QByteArray fixture(const QString& name)
{
    QFile file(u":/fixtures/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The text with its folded lines joined, so a test can look for whole properties.
QString unfolded(const QByteArray& text)
{
    return QString::fromUtf8(text).replace(u"\r\n "_s, QString()).replace(u"\r\n"_s, u"\n"_s);
}

QList<PlanEvent> readBack(const QByteArray& text)
{
    ical::IcalError error;
    const auto items = ical::readCalendar(text, &error);
    if (!items)
        qWarning() << error.message();
    QList<PlanEvent> events;
    for (const ical::IcalItem& item : items.value_or(QList<ical::IcalItem>()))
        events.append(item.event);
    return events;
}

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
    void refusesMalformedText_data();
    void refusesMalformedText();
    void refusesDateTimesICalendarCannotHold();
    void anotherParserReadsTheSameEvents();
};

void TestIcalMapping::everyFieldSurvivesARoundTrip_data()
{
    QTest::addColumn<QByteArray>("zone");
    // Made in the row's zone: a local date-time keeps its wall time when the zone changes.
    QTest::addColumn<std::function<PlanEvent()>>("makeEvent");
    const auto row = [](const char* name, const char* zone, std::function<PlanEvent::Init()> init) {
        QTest::newRow(name) << QByteArray(zone)
                            << std::function<PlanEvent()>([init] { return PlanEvent(init()); });
    };
    row("task with every field", "Asia/Shanghai", [] {
        return PlanEvent::Init{.id = u"task-1"_s,
                               .title = u"写报告 \"季度\"; a, b\\c"_s,
                               .startTime = local(2026, 3, 3, 9, 0),
                               .endTime = local(2026, 3, 3, 10, 30),
                               .location = u"会议室 3, 楼 A"_s,
                               .isImportant = true,
                               .isUrgent = true,
                               .isCompleted = true,
                               .sortOrder = -7,
                               .deadline = local(2026, 3, 4, 18, 0)};
    });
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
    row("UTC times with milliseconds", "Asia/Shanghai", [] {
        return PlanEvent::Init{.id = u"utc"_s,
                               .title = u"AI 提议"_s,
                               .startTime = utc(2025, 6, 1, 1, 0, 250),
                               .endTime = utc(2025, 6, 1, 2, 0),
                               .sortOrder = std::numeric_limits<qint64>::max()};
    });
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
    row("local times on the spring clock change", "Europe/Berlin", [] {
        return PlanEvent::Init{.id = u"dst-spring"_s,
                               .title = u"换表"_s,
                               .startTime = local(2026, 3, 29, 1, 59),
                               .endTime = local(2026, 3, 29, 3, 0)};
    });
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

    QString error;
    const auto text = ical::writeCalendar({*event}, kStamp, &error);
    QVERIFY2(text, qPrintable(error));
    const QList<PlanEvent> back = readBack(*text);
    QCOMPARE(back.size(), 1);
    QCOMPARE(json(back.first()), json(*event));

    // One component on its own, as a sync writes it, comes back the same too.
    const auto component = ical::componentText(*event, kStamp, {}, &error);
    QVERIFY2(component, qPrintable(error));
    ical::IcalError readError;
    const auto item = ical::readComponentText(*component, &readError);
    QVERIFY2(item, qPrintable(readError.message()));
    QCOMPARE(json(item->event), json(*event));
    QVERIFY(item->extras.isEmpty());
}

void TestIcalMapping::writesWhatOtherCalendarsRead()
{
    LocalZone inZone("Europe/Berlin");
    QString error;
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
    QVERIFY2(text, qPrintable(error));
    const QString ics = unfolded(*text);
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
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("start");
    QTest::newRow("by name") << QByteArray("Asia/Shanghai")
                             << u"DTSTART;TZID=Asia/Shanghai:20260301T090000"_s;
    // How the app pins the system's zone.
    QTest::newRow("by its file") << QByteArray(":/usr/share/zoneinfo/America/New_York")
                                 << u"DTSTART;TZID=America/New_York:20260301T090000"_s;
    QTest::newRow("by a rule") << QByteArray("<+03>-3")
                               << u"DTSTART;TZID=<+03>-3:20260301T090000"_s;
    QTest::newRow("a file without a zone name: floating")
        << QByteArray(":/nonexistent/zone") << u"DTSTART:20260301T090000"_s;
}

void TestIcalMapping::namesTheLocalZone()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, start);
    LocalZone inZone(tz.constData());
    const PlanEvent event({.title = u"t"_s, .startTime = local(2026, 3, 1, 9, 0)});
    QString error;
    const auto text = ical::writeCalendar({event}, kStamp, &error);
    QVERIFY2(text, qPrintable(error));
    const QString ics = unfolded(*text);
    QVERIFY2(ics.contains(u"\n"_s + start + u"\n"_s), qPrintable(ics));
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
    QTest::newRow("all-day event over three days")
        << mobile << u"trip@pocket.example"_s
        << u"Trip|2026-07-10T00:00:00.000+08:00|2026-07-12T23:59:00.000+08:00|-|----"_s
        << QStringList{};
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
    const auto items = ical::readCalendar(fixture(file), &error);
    QVERIFY2(items, qPrintable(error.message()));
    // Overridden instances (a moved standup, a stretch done on a day) are no events of their own.
    QCOMPARE(items->size(), file == u"desktop_tasks.ics"_s ? 3 : 8);
    const auto item = std::find_if(items->begin(), items->end(),
                                   [&uid](const auto& i) { return i.event.id() == uid; });
    QVERIFY(item != items->end());
    QCOMPARE(reading(item->event), expected);
    const QString kept = unfolded(item->extras.text.toUtf8());
    for (const QString& line : extras)
        QVERIFY2(kept.contains(line), qPrintable(kept));
    for (const char* mapped : {"UID:", "SUMMARY:", "DTSTART", "DTSTAMP:", "\nDUE", "DTEND"})
        QVERIFY2(!kept.contains(QLatin1String(mapped)), mapped);
}

void TestIcalMapping::keepsWhatItDoesNotMap()
{
    ical::IcalError error;
    const auto items = ical::readCalendar(fixture(u"mobile_events.ics"_s), &error);
    QVERIFY2(items, qPrintable(error.message()));
    const ical::IcalItem& call = items->first();
    QCOMPARE(call.event.id(), u"ny-call@pocket.example"_s);

    // Changed in Orvelle, written back with its extras: still a VEVENT with its alarm and the
    // other client's property, and the change is there.
    const PlanEvent done = call.event.copyWith({.title = u"Call NY"_s, .isCompleted = true});
    QString writeError;
    const auto text = ical::componentText(done, kStamp, call.extras, &writeError);
    QVERIFY2(text, qPrintable(writeError));
    const QString ics = unfolded(text->toUtf8());
    QVERIFY2(ics.startsWith(u"BEGIN:VEVENT\n"_s), qPrintable(ics));
    QVERIFY(ics.contains(u"\nDTEND;TZID=Asia/Shanghai:20260615T220000\n"_s));
    const auto again = ical::readComponentText(*text, &error);
    QVERIFY2(again, qPrintable(error.message()));
    QCOMPARE(json(again->event), json(done));
    QCOMPARE(again->extras.text, call.extras.text);

    // A task in progress elsewhere keeps its state until Orvelle completes it.
    const auto tasks = ical::readCalendar(fixture(u"desktop_tasks.ics"_s), &error);
    QVERIFY(tasks);
    const ical::IcalItem& report = tasks->first();
    const auto open = ical::componentText(report.event, kStamp, report.extras, &writeError);
    QVERIFY(open && open->contains(u"STATUS:IN-PROCESS"_s) && !open->contains(u"NEEDS-ACTION"_s));
    const auto closed = ical::componentText(report.event.copyWith({.isCompleted = true}), kStamp,
                                            report.extras, &writeError);
    QVERIFY(closed && closed->count(u"STATUS:"_s) == 1 && closed->contains(u"STATUS:COMPLETED"_s));
}

void TestIcalMapping::readsCheckInsFromInstances_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    const auto instance = [](const char* day, const char* status) {
        return "BEGIN:VTODO\r\nUID:h\r\nRECURRENCE-ID;TZID=Asia/Shanghai:" + QByteArray(day) +
               "T063000\r\nDTSTART;TZID=Asia/Shanghai:" + day + "T063000\r\nSTATUS:" + status +
               "\r\nEND:VTODO\r\n";
    };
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
    QTest::newRow("only open instances: still no check-in list")
        << habit + "END:VTODO\r\n" + instance("20260302", "NEEDS-ACTION") + end << u"null"_s;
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
    const auto items = ical::readCalendar(text, &error);
    QVERIFY2(items, qPrintable(error.message()));
    const auto habit =
        std::find_if(items->begin(), items->end(), [](const auto& i) { return i.event.isHabit(); });
    QVERIFY(habit != items->end());
    QStringList days;
    for (const QDateTime& day : habit->event.streakDates().value_or(QList<QDateTime>()))
        days << box_json::dateTime(day);
    QCOMPARE(habit->event.streakDates() ? days.join(u' ') : u"null"_s, expected);
}

void TestIcalMapping::refusesMalformedText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:x\r\n";
    const QByteArray tail = "END:VTODO\r\nEND:VCALENDAR\r\n";
    QTest::newRow("empty") << QByteArray() << 1 << u"the text is empty"_s;
    QTest::newRow("not a calendar")
        << QByteArray("{\"plan_events\":[]}\n") << 1 << u"is not a NAME:VALUE line"_s;
    QTest::newRow("other component first")
        << QByteArray("BEGIN:VTODO\r\nEND:VTODO\r\n") << 1 << u"must begin with BEGIN:VCALENDAR"_s;
    QTest::newRow("line without a colon") << head + "SUMMARY hello\r\n" + tail << 5
                                          << u"\"SUMMARY hello\" is not a NAME:VALUE line"_s;
    QTest::newRow("END of another component")
        << head + "END:VEVENT\r\n" + tail << 5 << u"END:VEVENT closes BEGIN:VTODO of line 3"_s;
    QTest::newRow("never closed") << head + "END:VTODO\r\n"
                                  << 1 << u"BEGIN:VCALENDAR is never closed"_s;
    QTest::newRow("folded line first")
        << QByteArray(" X\r\n") << 1 << u"a folded line continues no line"_s;
    QTest::newRow("bad date-time") << head + "SUMMARY:a\r\nDUE:2026x\r\n" + tail << 6 << u"DUE"_s;
    QTest::newRow("not UTF-8") << head + "SUMMARY:caf\xe9\r\n" + tail << 5 << u"not UTF-8"_s;
    // Named by the line of its component, past another one's alarm.
    QTest::newRow("UID too long")
        << head + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n" +
               "END:VTODO\r\nBEGIN:VTODO\r\nUID:" + QByteArray(256, 'u') + "\r\n" + tail
        << 10 << u"UID is longer than 255 UTF-8 bytes"_s;
    QTest::newRow("bad Orvelle value") << head + "X-ORVELLE-SORT-ORDER:first\r\n" + tail << 3
                                       << u"X-ORVELLE-SORT-ORDER must be an integer"_s;
    QTest::newRow("bad check-in day")
        << head + "X-ORVELLE-STREAK-DATES:20260230\r\n" + tail << 3 << u"bad day \"20260230\""_s;
}

void TestIcalMapping::refusesMalformedText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, reason);
    ical::IcalError error;
    QVERIFY(!ical::readCalendar(text, &error));
    QCOMPARE(error.line, line);
    QVERIFY2(error.reason.contains(reason), qPrintable(error.reason));
}

void TestIcalMapping::refusesDateTimesICalendarCannotHold()
{
    QString error;
    const PlanEvent far({.id = u"far"_s,
                         .title = u"far"_s,
                         .streakDates = QList<QDateTime>{utc(3001, 1, 1, 0, 0)}});
    QVERIFY(!ical::writeCalendar({PlanEvent({.title = u"ok"_s}), far}, kStamp, &error));
    QCOMPARE(error, u"event \"far\": field \"streakDates\" is outside the years 1 to 3000 that "
                    "the iCalendar form holds"_s);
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
    QString error;
    const auto text = ical::writeCalendar(events, kStamp, &error);
    QVERIFY2(text, qPrintable(error));
    QTemporaryDir dir;
    QFile file(dir.filePath(u"plan.ics"_s));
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
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(script), file.fileName()});
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());

    const auto stamp = [](const std::optional<QDateTime>& v) {
        return v ? v->toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s) : u"-"_s;
    };
    QStringList expected;
    for (const PlanEvent& e : events) {
        const auto due = e.isCountdown() ? e.deadline() : e.endTime();
        expected << u"%1|%2|%3|%4|-"_s.arg(e.title(), stamp(e.startTime()), stamp(due),
                                           e.isCompleted() ? u"COMPLETED"_s : u"NEEDS-ACTION"_s);
    }
    for (const QDateTime& at : {local(2026, 10, 26, 6, 0), local(2026, 10, 24, 6, 0)})
        expected << u"晨跑|%1|%2|COMPLETED|%1"_s.arg(stamp(at), stamp(at.addSecs(1800)));
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n'), expected);
}

QTEST_GUILESS_MAIN(TestIcalMapping)
#include "tst_ical_mapping.moc"
