/*
 * Checks the chinesecalendar functions against fixed Gregorian dates. Three things are checked:
 * the day a solar term falls on, the next occurrence of a lunar month and day counted from a given
 * date, and the next New Year's Eve. Every row pairs its inputs with one expected QDate, so leap
 * months and 腊月 months of 29 or 30 days are checked to the exact day.
 */
#include "services/quickinput/chinese_calendar.h"

#include <QTest>

using chinesecalendar::LunarDate;

class TestChineseCalendar : public QObject
{
    Q_OBJECT

private slots:
    // The published days of 清明 and 冬至 in China; 2021's 冬至 began at 23:59, a minute before
    // the next day.
    void solarTerms_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("qingming");
        QTest::addColumn<QDate>("dongzhi");
        QTest::newRow("2020") << 2020 << QDate(2020, 4, 4) << QDate(2020, 12, 21);
        QTest::newRow("2021") << 2021 << QDate(2021, 4, 4) << QDate(2021, 12, 21);
        QTest::newRow("2022") << 2022 << QDate(2022, 4, 5) << QDate(2022, 12, 22);
        QTest::newRow("2023") << 2023 << QDate(2023, 4, 5) << QDate(2023, 12, 22);
        QTest::newRow("2024") << 2024 << QDate(2024, 4, 4) << QDate(2024, 12, 21);
        QTest::newRow("2025") << 2025 << QDate(2025, 4, 4) << QDate(2025, 12, 21);
        QTest::newRow("2026") << 2026 << QDate(2026, 4, 5) << QDate(2026, 12, 22);
        QTest::newRow("2027") << 2027 << QDate(2027, 4, 5) << QDate(2027, 12, 22);
        QTest::newRow("2028") << 2028 << QDate(2028, 4, 4) << QDate(2028, 12, 21);
    }

    void solarTerms()
    {
        QFETCH(int, year);
        QFETCH(QDate, qingming);
        QFETCH(QDate, dongzhi);
        // The second argument selects the term; these rows pair 15 with 清明 and 270 with 冬至. The
        // result is compared as a whole date, so a term that begins just before midnight must land
        // on that day and not the next.
        QCOMPARE(chinesecalendar::solarTermDay(year, 15), qingming);
        QCOMPARE(chinesecalendar::solarTermDay(year, 270), dongzhi);
    }

    void lunarDates_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("expected");

        // Each row gives a lunar month, the leap flag, the day, the date the search starts from,
        // and the first matching Gregorian date.
        QTest::newRow("new year") << 1 << false << 1 << QDate(2025, 3, 10) << QDate(2026, 2, 17);
        // This row and the next show that the search includes its own starting date. From
        // 2025-10-06 the 15th of the eighth month is that same day; from 10-07 it is a year later.
        QTest::newRow("on the day itself")
            << 8 << false << 15 << QDate(2025, 10, 6) << QDate(2025, 10, 6);
        QTest::newRow("the day after it")
            << 8 << false << 15 << QDate(2025, 10, 7) << QDate(2026, 9, 25);
        QTest::newRow("sixth month of a leap year")
            << 6 << false << 1 << QDate(2025, 3, 10) << QDate(2025, 6, 25);
        // Only the leap flag differs from the row above. 2025's ordinary sixth month starts on
        // 06-25 and its leap sixth month on 07-25.
        QTest::newRow("its leap sixth month")
            << 6 << true << 1 << QDate(2025, 3, 10) << QDate(2025, 7, 25);
        QTest::newRow("long 腊月") << 12 << false << 30 << QDate(2024, 1, 1) << QDate(2024, 2, 9);
    }

    void lunarDates()
    {
        QFETCH(int, month);
        QFETCH(bool, leap);
        QFETCH(int, day);
        QFETCH(QDate, from);
        QFETCH(QDate, expected);
        // Wrapping the expected date in an optional makes an empty result fail this comparison.
        QCOMPARE(
            chinesecalendar::nextLunarDate({.month = month, .leapMonth = leap, .day = day}, from),
            std::optional(expected));
    }

    // 腊月 of 2025 and 2026 has 29 days: the 30th is never rolled over into the new year.
    void aMissingThirtiethIsSkipped()
    {
        // The search starts from 2025-01-01, so a 30th of 腊月 has to be looked for beyond the lunar
        // years whose 腊月 ends on the 29th.
        const auto date =
            chinesecalendar::nextLunarDate({.month = 12, .day = 30}, QDate(2025, 1, 1));
        QVERIFY(date);
        // The date found is printed on failure, so a wrong year shows at once.
        QVERIFY2(*date > QDate(2026, 2, 17), qPrintable(date->toString(Qt::ISODate)));
        // With no 30th, New Year's Eve is the 29th: 2025-01-28, the day before the lunar new year.
        QCOMPARE(chinesecalendar::nextNewYearsEve(QDate(2025, 1, 1)),
                 std::optional(QDate(2025, 1, 28)));
    }
};

QTEST_GUILESS_MAIN(TestChineseCalendar)
#include "tst_chinese_calendar.moc"
