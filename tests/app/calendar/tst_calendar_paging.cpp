/*
 * Tests CalendarPaging and CalendarPageModel. pageDays turns a focused day and a format into a
 * Sunday-to-Saturday grid of whole rows. turnPage and hasPage step page by page but stay inside
 * the kFirst..kLast range. The QDateTime wrappers used from QML treat any moment as its local day
 * and return local midnights. The page model resets only when the set of days it shows changes.
 */
#include "app/calendar/calendar_page_model.h"
#include "app/calendar/calendar_paging.h"

#include <QSignalSpy>
#include <QTest>

using Format = CalendarPaging::Format;

namespace {
// The allowed range used by every paging test: from a Friday in October 2020 to a Thursday in
// March 2030.
const QDate kFirst(2020, 10, 16);
const QDate kLast(2030, 3, 14);
} // namespace

class TestCalendarPaging : public QObject
{
    Q_OBJECT

private slots:
    void pagesStartOnSundayAndCoverTheirPeriod_data();
    void pagesStartOnSundayAndCoverTheirPeriod();
    void turningPagesMovesTheFocus_data();
    void turningPagesMovesTheFocus();
    void formsCycleAndSwipe();
    void qmlDatesStayLocalMidnights();
    void aPageKeepsItsRowsWhileItsDaysStay();
};

// firstShown is the Sunday that opens the page; count is seven days for each row of the grid.
void TestCalendarPaging::pagesStartOnSundayAndCoverTheirPeriod_data()
{
    QTest::addColumn<QDate>("focused");
    QTest::addColumn<int>("format");
    QTest::addColumn<QDate>("firstShown");
    QTest::addColumn<int>("count");
    // March 2025 starts on a Saturday and needs six rows.
    QTest::newRow("month of six rows")
        << QDate(2025, 3, 18) << int(Format::Month) << QDate(2025, 2, 23) << 42;
    // February 2026 runs exactly Sunday the 1st to Saturday the 28th.
    QTest::newRow("month of four rows")
        << QDate(2026, 2, 10) << int(Format::Month) << QDate(2026, 2, 1) << 28;
    QTest::newRow("week from a Sunday")
        << QDate(2025, 3, 16) << int(Format::Week) << QDate(2025, 3, 16) << 7;
    // Saturday the 22nd belongs to the week that began on Sunday the 16th.
    QTest::newRow("week from a Saturday")
        << QDate(2025, 3, 22) << int(Format::Week) << QDate(2025, 3, 16) << 7;
    // The two weeks starting on 23 March run into April.
    QTest::newRow("two weeks across months")
        << QDate(2025, 3, 27) << int(Format::TwoWeeks) << QDate(2025, 3, 23) << 14;
}

void TestCalendarPaging::pagesStartOnSundayAndCoverTheirPeriod()
{
    QFETCH(QDate, focused);
    QFETCH(int, format);
    const QList<QDate> days = CalendarPaging::pageDays(focused, Format(format));
    QTEST(days.constFirst(), "firstShown");
    QTEST(int(days.size()), "count");
    // Qt numbers days of the week 1 to 7 from Monday, so 7 is Sunday and 6 is Saturday.
    QCOMPARE(days.constFirst().dayOfWeek(), 7);
    QCOMPARE(days.constLast().dayOfWeek(), 6);
    QVERIFY(days.contains(focused));
}

void TestCalendarPaging::turningPagesMovesTheFocus_data()
{
    QTest::addColumn<QDate>("focused");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("turns");
    // Turning a month lands on the first of the new month, even when starting from the 31st.
    QTest::newRow("next month") << QDate(2025, 1, 31) << int(Format::Month) << 1
                                << QDate(2025, 2, 1) << true;
    QTest::newRow("previous month over a year")
        << QDate(2025, 1, 15) << int(Format::Month) << -1 << QDate(2024, 12, 1) << true;
    // From Wednesday 19 March, the next week starts on Sunday the 23rd.
    QTest::newRow("next week") << QDate(2025, 3, 19) << int(Format::Week) << 1 << QDate(2025, 3, 23)
                               << true;
    QTest::newRow("previous two weeks")
        << QDate(2025, 3, 19) << int(Format::TwoWeeks) << -1 << QDate(2025, 3, 2) << true;
    // October 2020 holds kFirst, so the turn lands on kFirst rather than on 1 October.
    QTest::newRow("into the first month is clamped")
        << QDate(2020, 11, 20) << int(Format::Month) << -1 << kFirst << true;
    QTest::newRow("before the first month stops")
        << QDate(2020, 10, 20) << int(Format::Month) << -1 << QDate(2020, 10, 20) << false;
    // The previous week, 11 to 17 October, holds kFirst on its Friday, so the turn lands on kFirst
    // rather than on its Sunday.
    QTest::newRow("week holding the first day is clamped")
        << QDate(2020, 10, 20) << int(Format::Week) << -1 << kFirst << true;
    // From kFirst, the previous week (4 to 10 October) lies wholly before the range, so the focus
    // stays and hasPage is false.
    QTest::newRow("week wholly before the first day stops")
        << QDate(2020, 10, 16) << int(Format::Week) << -1 << QDate(2020, 10, 16) << false;
    QTest::newRow("after the last month stops")
        << QDate(2030, 3, 1) << int(Format::Month) << 1 << QDate(2030, 3, 1) << false;
    // The week after 10 to 16 March 2030 begins after kLast.
    QTest::newRow("week after the last day stops")
        << QDate(2030, 3, 12) << int(Format::Week) << 1 << QDate(2030, 3, 12) << false;
}

void TestCalendarPaging::turningPagesMovesTheFocus()
{
    QFETCH(QDate, focused);
    QFETCH(int, format);
    QFETCH(int, step);
    // turnPage gives the new focus, or the old one when no page exists there; hasPage says whether
    // the turn can happen at all.
    QTEST(CalendarPaging::turnPage(focused, Format(format), step, kFirst, kLast), "expected");
    QTEST(CalendarPaging::hasPage(focused, Format(format), step, kFirst, kLast), "turns");
}

void TestCalendarPaging::formsCycleAndSwipe()
{
    CalendarPaging paging;
    // nextFormat returns an int and nextFormatLabel names the form the toggle would switch to.
    QCOMPARE(paging.nextFormat(Format::Month), int(Format::TwoWeeks));
    QCOMPARE(paging.nextFormat(Format::TwoWeeks), int(Format::Week));
    QCOMPARE(paging.nextFormat(Format::Week), int(Format::Month));
    QCOMPARE(paging.nextFormatLabel(Format::Month), QStringLiteral("2 weeks"));
    QCOMPARE(paging.nextFormatLabel(Format::TwoWeeks), QStringLiteral("Week"));
    QCOMPARE(paging.nextFormatLabel(Format::Week), QStringLiteral("Month"));
    // Up makes the page smaller, down larger; neither wraps around.
    QCOMPARE(CalendarPaging::swipeFormat(Format::Month, -1), Format::TwoWeeks);
    QCOMPARE(CalendarPaging::swipeFormat(Format::TwoWeeks, -1), Format::Week);
    QCOMPARE(CalendarPaging::swipeFormat(Format::Week, -1), Format::Week);
    QCOMPARE(CalendarPaging::swipeFormat(Format::Week, 1), Format::TwoWeeks);
    QCOMPARE(CalendarPaging::swipeFormat(Format::Month, 1), Format::Month);
}

// Only the date of a QDateTime counts: 23:30 on 31 March turns to 1 April at 00:00.
void TestCalendarPaging::qmlDatesStayLocalMidnights()
{
    CalendarPaging paging;
    // An evening moment still belongs to its local day.
    const QDateTime evening(QDate(2025, 3, 31), QTime(23, 30));
    const QDateTime next =
        paging.turn(evening, Format::Month, 1, kFirst.startOfDay(), kLast.startOfDay());
    QCOMPARE(next, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    CalendarPageModel page;
    page.setFormat(Format::Week);
    page.setPageDay(evening);
    // The week of Monday 31 March runs from Sunday 30 March to Saturday 5 April.
    QCOMPARE(page.rowCount(), 7);
    QCOMPARE(page.index(0).data(CalendarPageModel::DayRole).toDateTime(),
             QDateTime(QDate(2025, 3, 30), QTime(0, 0)));
    // contains compares by day, so 23:59 on the last Saturday is in and midnight of the next
    // Sunday is out.
    QVERIFY(page.contains(QDateTime(QDate(2025, 4, 5), QTime(23, 59))));
    QVERIFY(!page.contains(QDateTime(QDate(2025, 4, 6), QTime(0, 0))));
    // A moment before the range clamps to kFirst at midnight, dropping the time of day.
    QCOMPARE(paging.clampDay(QDateTime(QDate(2019, 1, 1), QTime(8, 0)), kFirst.startOfDay(),
                             kLast.startOfDay()),
             kFirst.startOfDay());
}

// Another day of the same page must not rebuild the page's day cells.
void TestCalendarPaging::aPageKeepsItsRowsWhileItsDaysStay()
{
    CalendarPageModel page;
    // With no setFormat call the page is a month; March 2025 shows 23 February to 5 April.
    page.setPageDay(QDateTime(QDate(2025, 3, 18), QTime(0, 0)));
    QSignalSpy resets(&page, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&page, &CalendarPageModel::countChanged);
    // 2 March lies in the same March grid, so neither a reset nor a count change happens.
    page.setPageDay(QDateTime(QDate(2025, 3, 2), QTime(0, 0)));
    QCOMPARE(resets.count(), 0);
    // April's grid (30 March to 3 May) holds other days, so the model resets once and its count
    // drops from 42 to 35.
    page.setPageDay(QDateTime(QDate(2025, 4, 2), QTime(0, 0)));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(counts.count(), 1); // six rows for March, five for April
    QCOMPARE(page.rowCount(), 35);
    // Changing the format resets the model even though the focused day stays.
    page.setFormat(Format::TwoWeeks);
    QCOMPARE(resets.count(), 2);
    QCOMPARE(page.rowCount(), 14);
    // An index past the last row yields an invalid QDateTime.
    QCOMPARE(page.dayAt(14), QDateTime());
}

QTEST_GUILESS_MAIN(TestCalendarPaging)
#include "tst_calendar_paging.moc"
