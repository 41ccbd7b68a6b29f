/*
 * Checks that the iCalendar reader refuses texts too deep or too costly to resolve, and still
 * reads the legitimate extremes next to those limits. Helpers build CRLF calendar text: a
 * VCALENDAR frame, a stack of nested custom components, and a to-do due in a zone known only
 * through its own VTIMEZONE observances. One test expects ical::readCalendar and
 * caldav_object::read to fail with the row's fault, and checks line and field for the first. The
 * other reads each text with the local zone set to Asia/Shanghai and compares the to-do's end
 * time.
 */
#include "format_error_text.h"
#include "formats/box_json.h"
#include "formats/ical_calendar.h"
#include "support/local_zone.h"
#include "sync/caldav_object.h"

#include <QTest>

using namespace Qt::StringLiterals;
using ical::IcalFault;

namespace {

QByteArray calendar(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// depth counts VCALENDAR and VTODO as the first two levels, so depth - 2 X-PART levels follow;
// nested(4), for example, holds two.
QByteArray nested(int depth)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:deep\r\n";
    for (int i = 2; i < depth; ++i)
        text += "BEGIN:X-PART\r\n";
    for (int i = 2; i < depth; ++i)
        text += "END:X-PART\r\n";
    return text + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

// A zone no zone data knows, with the given observances, and a to-do due in it.
QByteArray zoneAndTask(const QByteArray& observances, const QByteArray& due)
{
    // No such zone exists in the zone data, so only the observances passed here can place the DUE
    // time.
    return calendar("BEGIN:VTIMEZONE\r\nTZID:Harbour Time\r\n" + observances +
                    "END:VTIMEZONE\r\nBEGIN:VTODO\r\nUID:t\r\nSUMMARY:t\r\n"
                    "DUE;TZID=Harbour Time:" +
                    due + "\r\nEND:VTODO\r\n");
}

QByteArray observance(const QByteArray& kind, const QByteArray& start, const QByteArray& rule,
                      const QByteArray& from, const QByteArray& to)
{
    // An empty rule leaves out the RRULE line, so the block is 5 lines instead of 6.
    return "BEGIN:" + kind + "\r\nDTSTART:" + start + "\r\nTZOFFSETFROM:" + from +
           "\r\nTZOFFSETTO:" + to + (rule.isEmpty() ? QByteArray() : "\r\nRRULE:" + rule) +
           "\r\nEND:" + kind + "\r\n";
}

QByteArray repeated(int count, const QByteArray& rule)
{
    QByteArray observances;
    // count identical DAYLIGHT blocks, all sharing the same rule and offsets.
    for (int i = 0; i < count; ++i)
        observances += observance("DAYLIGHT", "19700329T020000", rule, "+0100", "+0200");
    return observances;
}

// A harbour town's summer time since 1601, as some clients describe every zone.
const QByteArray kHarbourRules = observance("DAYLIGHT", "16010325T020000",
                                            "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", "+0100", "+0200") +
                                 observance("STANDARD", "16011028T030000",
                                            "FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", "+0200", "+0100");

} // namespace

class TestIcalLimits : public QObject
{
    Q_OBJECT

private slots:
    void refusesWhatCannotBeReadSafely_data();
    void refusesWhatCannotBeReadSafely();
    void readsWhatRealCalendarsHold_data();
    void readsWhatRealCalendarsHold();
};

// Each text is refused, as a file and as a sync's resource, with its code and no event read;
// each finishes in well under a second where it took minutes or crashed.
void TestIcalLimits::refusesWhatCannotBeReadSafely_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<IcalFault>("fault");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("field");
    QTest::newRow("70 000 nested components (1.4 MB)")
        << nested(70000) << IcalFault::NestingTooDeep << 18 << QString();
    QTest::newRow("one level too deep")
        << nested(ical::kMaxNesting + 1) << IcalFault::NestingTooDeep << 18 << QString();
    QTest::newRow("5 000 yearly rules and a time in 2999")
        << zoneAndTask(repeated(5000, "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU"), "29990101T000000")
        << IcalFault::ZoneTooCostly << 30010 << u"DUE"_s;
    QTest::newRow("5 000 rules that never fall")
        << zoneAndTask(repeated(5000, "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30"), "20260101T000000")
        << IcalFault::ZoneTooCostly << 30010 << u"DUE"_s;
    QTest::newRow("a zone that changes every second")
        << zoneAndTask(repeated(1, "FREQ=SECONDLY"), "20260101T000000")
        << IcalFault::ZoneRuleUnsupported << 16 << u"DUE"_s;
}

void TestIcalLimits::refusesWhatCannotBeReadSafely()
{
    QFETCH(QByteArray, text);
    QFETCH(IcalFault, fault);
    QFETCH(int, line);
    QFETCH(QString, field);
    ical::IcalError error;
    const auto file = ical::readCalendar(text, &error);
    QVERIFY2(!file, "nothing is imported");
    QCOMPARE(error.fault, fault);
    QCOMPARE(error.line, line);
    QCOMPARE(error.field, field);
    // detail names the TZID of the zone that was refused.
    if (fault == IcalFault::ZoneTooCostly || fault == IcalFault::ZoneRuleUnsupported)
        QCOMPARE(error.detail, u"Harbour Time"_s);

    // The sync skips a resource its read refuses.
    ical::IcalError resourceError;
    // caldav_object::read takes text, so the bytes are decoded first; only the fault is compared
    // for this path.
    QVERIFY(!caldav_object::read(QString::fromUtf8(text), &resourceError));
    QCOMPARE(resourceError.fault, fault);
}

void TestIcalLimits::readsWhatRealCalendarsHold_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("due");
    // This text has no DUE, so the expected end is "-".
    QTest::newRow("as deep as allowed") << nested(ical::kMaxNesting) << u"-"_s;
    // The rule of its last March and October holds in 2999 too: summer time in July.
    QTest::newRow("rules since 1601, due in 2999")
        << zoneAndTask(kHarbourRules, "29990701T120000") << u"2999-07-01T18:00:00.000+08:00"_s;
    // In December the offset is +0100, so 12:00 is 11:00Z, or 19:00 at +08:00. In July the offset
    // is +0200, so 12:00 is 10:00Z and 18:00 at +08:00.
    QTest::newRow("the same in winter")
        << zoneAndTask(kHarbourRules, "29991215T120000") << u"2999-12-15T19:00:00.000+08:00"_s;
    // A single observance with equal offsets and no RRULE: 09:00 at +0300 is 06:00Z, or 14:00 at
    // +08:00.
    QTest::newRow("a fixed offset, listed changes")
        << zoneAndTask(observance("STANDARD", "19700101T000000", {}, "+0300", "+0300"),
                       "20260310T090000")
        << u"2026-03-10T14:00:00.000+08:00"_s;
}

void TestIcalLimits::readsWhatRealCalendarsHold()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, due);
    // The expected strings are in +08:00, so the local zone is fixed for the length of the test.
    LocalZone inZone("Asia/Shanghai");
    ical::IcalError error;
    const auto reading = ical::readCalendar(text, &error);
    QVERIFY2(reading, qPrintable(formatErrorText(error)));
    QCOMPARE(reading->items.size(), 1);
    // The to-do's DUE is read as the event's end time.
    const auto& end = reading->items.first().event.endTime();
    QCOMPARE(end ? box_json::dateTime(*end) : u"-"_s, due);
}

QTEST_GUILESS_MAIN(TestIcalLimits)
#include "tst_ical_limits.moc"
