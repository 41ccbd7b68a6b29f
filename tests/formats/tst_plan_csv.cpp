/*
 * Checks the CSV export of plan events by exact text. Each case writes a single event with
 * plan_csv::write, keeps only its data row and compares it. The cases cover the apostrophe put
 * before cells a spreadsheet would evaluate, and how far-off and negative years are written.
 */
#include "formats/plan_csv.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The one row written for `event`, without its CRLF.
QString row(const PlanEvent& event)
{
    // Expects three pieces: a leading line, the event's row, and the empty piece after the closing
    // CRLF. Any other shape yields a marker that no expected row matches.
    const QStringList lines = QString::fromUtf8(plan_csv::write({event})).split(u"\r\n"_s);
    return lines.size() == 3 && lines[2].isEmpty() ? lines[1] : u"(not one row)"_s;
}

QDateTime utc(QDate day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

} // namespace

class TestPlanCsv : public QObject
{
    Q_OBJECT
private slots:
    // A spreadsheet runs a cell beginning with = + - @ tab or CR; an apostrophe makes it text.
    void cellsASpreadsheetWouldRunAreText_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<QString>("row");
        // Commas and quotes force quoting, with inner quotes doubled, and the apostrophe goes
        // inside the quotes.
        QTest::newRow("formula title, quoted for its commas and quotes")
            << PlanEvent({.id = u"a"_s, .title = u"=HYPERLINK(\"http://x/?\"&A2,\"看\")"_s})
            << u"a,\"'=HYPERLINK(\"\"http://x/?\"\"&A2,\"\"看\"\")\",,,,false,false,false,0,false,,,false,"_s;
        QTest::newRow("each sign in id, title and place")
            << PlanEvent({.id = u"-1"_s, .title = u"+1"_s, .location = u"@SUM(A1)"_s})
            << u"'-1,'+1,,,'@SUM(A1),false,false,false,0,false,,,false,"_s;
        // The tab alone leaves its cell unquoted, while the carriage return forces quotes.
        QTest::newRow("tab, and carriage return in quotes")
            << PlanEvent({.id = u"\tx"_s, .title = u"\r=1"_s})
            << u"'\tx,\"'\r=1\",,,,false,false,false,0,false,,,false,"_s;
        QTest::newRow("signs after the first character stay")
            << PlanEvent({.id = u"a=b"_s, .title = u"'已是文本"_s, .location = u" =1"_s})
            << u"a=b,'已是文本,,, =1,false,false,false,0,false,,,false,"_s;
        QTest::newRow("negative sortOrder stays a number")
            << PlanEvent({.id = u"s"_s, .title = u"t"_s, .sortOrder = -3})
            << u"s,t,,,,false,false,false,-3,false,,,false,"_s;
        // The plans cell reads key=start/end, with both times empty here, so this key puts = first
        // in the cell.
        HabitExceptions plans;
        plans.set(u"=1+1"_s, {std::nullopt, std::nullopt});
        QTest::newRow("day plans beginning with a day key")
            << PlanEvent({.id = u"h"_s, .title = u"t"_s, .isHabit = true, .habitExceptions = plans})
            << u"h,t,,,,false,false,false,0,true,,'=1+1=/,false,"_s;
    }
    void cellsASpreadsheetWouldRunAreText()
    {
        QFETCH(PlanEvent, event);
        QFETCH(QString, row);
        QCOMPARE(::row(event), row);
    }

    // Years a box holds beyond 0000–9999 are written as the JSON export writes them, not left
    // empty; their sign makes them text for a spreadsheet too.
    void expandedYearsAreWritten()
    {
        const QDateTime late(QDate(10000, 1, 2), QTime(3, 4, 5), Qt::LocalTime);
        const QDateTime checkIn(QDate(-5, 6, 7), QTime(0, 0), Qt::LocalTime);
        const PlanEvent event({.id = u"y"_s,
                               .title = u"t"_s,
                               .startTime = late,
                               .endTime = utc(QDate(9999, 12, 31)),
                               .isHabit = true,
                               .streakDates = QList<QDateTime>{checkIn, utc(QDate(-1, 1, 1))},
                               .deadline = utc(QDate(-123, 1, 1))});
        // QDate has no year 0, so negative years print one higher: -5 as -000004, -1 as 0000 and
        // -123 as -000122. Only a cell starting with a sign gets the apostrophe, and only once, so
        // the second streak date has none.
        QCOMPARE(row(event), u"y,t,'+010000-01-02T03:04:05,9999-12-31T00:00:00Z,,false,false,"
                             "false,0,true,'-000004-06-07 0000-01-01T00:00:00Z,,false,"
                             "'-000122-01-01T00:00:00Z"_s);
    }
};

QTEST_GUILESS_MAIN(TestPlanCsv)
#include "tst_plan_csv.moc"
