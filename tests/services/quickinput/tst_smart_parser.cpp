/*
 * Checks how SmartParserService reads a Chinese quick-input phrase. read returns a PhraseReading
 * (start, end, day-only mark, title, repeat rule, length and marked spans), and parse returns a
 * new PlanEvent. Most tables share five columns added by addTimeColumns and checked by checkTimes,
 * so each kind of expression needs only a data function. Rows read at the fixed kNow unless they
 * give their own moment, which keeps every expected date stable. One test reads the real clock,
 * and one switches the local zone to check days and clock times across daylight saving.
 */
#include "services/quickinput/smart_parser.h"
#include "support/local_zone.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a local-time QDateTime. Hour and minute default to 0, so at(y, m, d) is that day's
// midnight.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Most rows read at this moment: Monday 2025-03-10 09:00 local.
const QDateTime kNow = at(2025, 3, 10, 9);

// Shorthand for March 2025: march(11, 15, 30) is 2025-03-11 15:30.
QDateTime march(int day, int hour, int minute = 0)
{
    return at(2025, 3, day, hour, minute);
}

// A day without a time: its midnight, no end.
QDateTime day(int year, int month, int dayOfMonth)
{
    // Rows pair it with kNone as the end; checkTimes reads that pair as a day-only reading.
    return at(year, month, dayOfMonth);
}

// An invalid QDateTime. It equals value_or(QDateTime()) when the reading has no start or no end.
const QDateTime kNone;
// Empty, which quickInputRules takes to mean that the event has no location.
const QString kNoPlace;

} // namespace

// One table per kind of expression: phrase, now, expected start and end, title. A row whose end is
// none and start valid is a day without a time.
class TestSmartParser : public QObject
{
    Q_OBJECT

private slots:
    // Uses its own columns and reads through parse, so it does not share checkTimes.
    void quickInputRules_data();
    void quickInputRules();
    void absoluteDates_data();
    // Each table below fills its rows in the matching _data function, and its slot runs checkTimes
    // on every row.
    void absoluteDates() { checkTimes(); }
    void relativeDays_data();
    void relativeDays() { checkTimes(); }
    void weekdays_data();
    void weekdays() { checkTimes(); }
    void clockTimes_data();
    void clockTimes() { checkTimes(); }
    void partsOfTheDay_data();
    void partsOfTheDay() { checkTimes(); }
    void rangesAndLengths_data();
    void rangesAndLengths() { checkTimes(); }
    void offsets_data();
    void offsets() { checkTimes(); }
    void festivalsAndLunarDates_data();
    void festivalsAndLunarDates() { checkTimes(); }
    void repeatWords_data();
    void repeatWords();
    void lengthWithoutATime();
    void spansMarkWhatWasRead_data();
    void spansMarkWhatWasRead();
    void resultIsANewUnsavedTask();
    void readsTheClockWhenNoneIsGiven();
    void daysAndTimesFollowTheCalendarAcrossDaylightSaving();

private:
    // Must come first in every _data function whose slot calls checkTimes, which fetches these
    // columns by name.
    static void addTimeColumns();
    static void checkTimes();
};

void TestSmartParser::addTimeColumns()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("title");
}

void TestSmartParser::checkTimes()
{
    QFETCH(QString, phrase);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);

    // Every row is read at the moment given in its own "now" column.
    const PhraseReading reading = SmartParserService::read(phrase, now);

    QTEST(reading.title, "title");
    // An absent start compares as an invalid QDateTime, so kNone in the table means "no start".
    QCOMPARE(reading.start.value_or(QDateTime()), start);
    if (reading.start)
        QCOMPARE(reading.start->timeSpec(), Qt::LocalTime);
    QCOMPARE(reading.end.value_or(QDateTime()), end);
    // dayOnly must match the table's convention exactly. "明天 开会" has start 03-11 00:00 and end
    // kNone, so it must be day-only; a row with both times must not be.
    QCOMPARE(reading.dayOnly, start.isValid() && !end.isValid());
}

// The quick-input rules besides dates and times, and the readings mended: 不紧急 and 不重要 clear
// the flag, 在/去 start a place only as a word of their own, 分 is part of a time, 3点5分 is 03:05,
// 晚上12点 is midnight, an explicit 上午 wins, and the title is exactly what was not recognised.
void TestSmartParser::quickInputRules_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("important");
    QTest::addColumn<bool>("urgent");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("location");

    // At kNow, 明天下午3点半 is 03-11 15:30. The place ends at the space before 紧急, and only 开会 is left
    // as the title.
    QTest::newRow("tomorrow afternoon, half past, place, urgent")
        << u"明天下午3点半 开会 在会议室 紧急"_s << u"开会"_s << false << true << march(11, 15, 30)
        << u"会议室"_s;
    QTest::newRow("important only")
        << u"重要 写报告"_s << u"写报告"_s << true << false << kNone << kNoPlace;
    // 晚上8点 takes the start and 去健身房 takes everything after it, so nothing remains and the title
    // falls back to 新任务.
    QTest::newRow("evening with place, nothing left")
        << u"晚上8点 去健身房"_s << u"新任务"_s << false << false << march(10, 20) << u"健身房"_s;
    // 不紧急 is taken out as a whole, negation included, which leaves 的事 with the urgent flag off.
    QTest::newRow("not urgent") << u"不紧急的事"_s << u"的事"_s << false << false << kNone
                                << kNoPlace;
    QTest::newRow("not important, not urgent")
        << u"不重要不紧急 整理照片"_s << u"整理照片"_s << false << false << kNone << kNoPlace;
    QTest::newRow("both flags") << u"紧急重要"_s << u"新任务"_s << true << true << kNone
                                << kNoPlace;
    // Taking 紧急 out of 重紧急要 joins 重 and 要 into 重要, which then sets the important flag as well.
    QTest::newRow("removing 紧急 joins 重要")
        << u"重紧急要"_s << u"新任务"_s << true << true << kNone << kNoPlace;
    QTest::newRow("在 inside a word is no place")
        << u"现在开会"_s << u"现在开会"_s << false << false << kNone << kNoPlace;
    // Once 明天 is removed, 在 stands at the start, and the place runs to the end of the phrase:
    // 会议室开会.
    QTest::newRow("在 after a recognised day") << u"明天在会议室开会"_s << u"新任务"_s << false
                                               << false << day(2025, 3, 11) << u"会议室开会"_s;
    // With a space right after 去, no place is read and the phrase stays whole.
    QTest::newRow("place needs a character before the space")
        << u"去 公园"_s << u"去 公园"_s << false << false << kNone << kNoPlace;
    QTest::newRow("去年 is no place")
        << u"整理 去年的照片"_s << u"整理 去年的照片"_s << false << false << kNone << kNoPlace;
    QTest::newRow("place runs past an ideographic space")
        << u"在会议室\u3000开会 紧急"_s << u"新任务"_s << false << true << kNone
        << u"会议室\u3000开会"_s;
    // 3点 is already taken as the time, so the 点 in 买点 is left in the title.
    QTest::newRow("点 of a word stays when a time is given")
        << u"3点 买点水果"_s << u"买点水果"_s << false << false << march(10, 3) << kNoPlace;
    // Only the first clock time is used. The later 10点 is neither a start nor an end, and it stays
    // in the title.
    QTest::newRow("a second time stays in the title")
        << u"9点 开会 10点 总结"_s << u"开会 10点 总结"_s << false << false << march(10, 9)
        << kNoPlace;
    QTest::newRow("ideographic spaces around and between")
        << u"\u3000明天\u3000下午3点\u3000开会\u3000"_s << u"开会"_s << false << false
        << march(11, 15) << kNoPlace;
    // Ideographic, no-break, tab, newline and line-separator runs each collapse to one space. The
    // trailing U+FEFF is dropped.
    QTest::newRow("runs of mixed white space collapse to one space")
        << u"写\u3000\u00a0\t报告\n\u2028总结\ufeff"_s << u"写 报告 总结"_s << false << false
        << kNone << kNoPlace;
    // A null string still gives an event, titled 新任务, with no time or flags.
    QTest::newRow("empty") << QString() << u"新任务"_s << false << false << kNone << kNoPlace;
}

void TestSmartParser::quickInputRules()
{
    QFETCH(QString, input);
    QFETCH(QDateTime, start);
    QFETCH(QString, location);

    const PlanEvent event = SmartParserService::parse(input, kNow);

    QTEST(event.title(), "title");
    QTEST(event.isImportant(), "important");
    QTEST(event.isUrgent(), "urgent");
    QCOMPARE(event.startTime().value_or(QDateTime()), start);
    // has_value must agree with the column: an empty location in the table means no location at
    // all.
    QCOMPARE(event.location().has_value(), !location.isEmpty());
    QCOMPARE(event.location().value_or(QString()), location);
}

void TestSmartParser::absoluteDates_data()
{
    addTimeColumns();
    QTest::newRow("月日") << u"12月24日 晚会"_s << kNow << day(2025, 12, 24) << kNone << u"晚会"_s;
    QTest::newRow("月号") << u"12月24号 晚会"_s << kNow << day(2025, 12, 24) << kNone << u"晚会"_s;
    QTest::newRow("without 日") << u"12月24 晚会"_s << kNow << day(2025, 12, 24) << kNone
                                << u"晚会"_s;
    QTest::newRow("with a time") << u"12月24日晚上8点 晚会"_s << kNow << at(2025, 12, 24, 20)
                                 << at(2025, 12, 24, 21) << u"晚会"_s;
    QTest::newRow("年月日") << u"2027年1月3日 续约"_s << kNow << day(2027, 1, 3) << kNone
                            << u"续约"_s;
    QTest::newRow("Chinese year digits")
        << u"二〇二七年一月三日 续约"_s << kNow << day(2027, 1, 3) << kNone << u"续约"_s;
    QTest::newRow("ISO") << u"2027-01-03 续约"_s << kNow << day(2027, 1, 3) << kNone << u"续约"_s;
    QTest::newRow("slashes") << u"2027/1/3 续约"_s << kNow << day(2027, 1, 3) << kNone << u"续约"_s;
    // At 03-10, 1/3 has already passed this year, so it is 2026-01-03.
    QTest::newRow("month/day is the next one")
        << u"1/3 交房租"_s << kNow << day(2026, 1, 3) << kNone << u"交房租"_s;
    QTest::newRow("Chinese numerals")
        << u"三月一号 开学"_s << kNow << day(2026, 3, 1) << kNone << u"开学"_s;
    // Typed on 2025-12-20, January 3rd is the coming one in 2026.
    QTest::newRow("January typed in December")
        << u"1月3日 体检"_s << at(2025, 12, 20, 10) << day(2026, 1, 3) << kNone << u"体检"_s;
    // Typed on the day itself, even at 23:00, the date stays in this year.
    QTest::newRow("today's date is today, not next year")
        << u"12月31日 跨年"_s << at(2025, 12, 31, 23) << day(2025, 12, 31) << kNone << u"跨年"_s;
    // The first 29 February after 2025-03-10 is in 2028.
    QTest::newRow("leap day without a year is the next one")
        << u"2月29日"_s << kNow << day(2028, 2, 29) << kNone << u"新任务"_s;
    QTest::newRow("leap day of a leap year")
        << u"2024年2月29日"_s << kNow << day(2024, 2, 29) << kNone << u"新任务"_s;
    // 2025 has no 29 February, so nothing is read and the phrase stays whole.
    QTest::newRow("leap day of another year is no date")
        << u"2025年2月29日 开会"_s << kNow << kNone << kNone << u"2025年2月29日 开会"_s;
    QTest::newRow("2月30日 is no date")
        << u"2月30日 开会"_s << kNow << kNone << kNone << u"2月30日 开会"_s;
    // The impossible date stays in the title, but 下午3点 is still read on today: 15:00 to 16:00.
    QTest::newRow("no day inside an impossible date")
        << u"2月30日下午3点"_s << kNow << march(10, 15) << march(10, 16) << u"2月30日"_s;
    QTest::newRow("day of this month")
        << u"15号 还款"_s << kNow << day(2025, 3, 15) << kNone << u"还款"_s;
    // On the 10th, the 5th has passed, so 5号 is 04-05.
    QTest::newRow("passed day of the month is next month's")
        << u"5号 还款"_s << kNow << day(2025, 4, 5) << kNone << u"还款"_s;
    // From 04-10, the 31st is looked for in April, which has none, so the result is 05-31.
    QTest::newRow("31st skips a short month")
        << u"31号 还款"_s << at(2025, 4, 10, 9) << day(2025, 5, 31) << kNone << u"还款"_s;
    // 号 followed by 楼 names a building and is not read as a day.
    QTest::newRow("a building number is no day")
        << u"3号楼开会"_s << kNow << kNone << kNone << u"3号楼开会"_s;
    // 1/2 followed by 杯 is a fraction, not a date.
    QTest::newRow("a fraction is no date")
        << u"喝1/2杯"_s << kNow << kNone << kNone << u"喝1/2杯"_s;
}

void TestSmartParser::relativeDays_data()
{
    addTimeColumns();
    QTest::newRow("昨天") << u"昨天 日报"_s << kNow << day(2025, 3, 9) << kNone << u"日报"_s;
    QTest::newRow("前天") << u"前天"_s << kNow << day(2025, 3, 8) << kNone << u"新任务"_s;
    QTest::newRow("今天") << u"今天 开会"_s << kNow << day(2025, 3, 10) << kNone << u"开会"_s;
    QTest::newRow("明天 without a time is a day")
        << u"明天 开会"_s << kNow << day(2025, 3, 11) << kNone << u"开会"_s;
    QTest::newRow("后天") << u"后天 上午10点 面试"_s << kNow << march(12, 10) << march(12, 11)
                          << u"面试"_s;
    QTest::newRow("大后天") << u"大后天"_s << kNow << day(2025, 3, 13) << kNone << u"新任务"_s;
    // 明天 at 2025-12-31 23:00 crosses into 2026-01-01.
    QTest::newRow("明天 across the year")
        << u"明天 上班"_s << at(2025, 12, 31, 23) << day(2026, 1, 1) << kNone << u"上班"_s;
    // 明早 sets 08:00 of the next day, with the usual one-hour end.
    QTest::newRow("明早") << u"明早 跑步"_s << kNow << march(11, 8) << march(11, 9) << u"跑步"_s;
    QTest::newRow("明晚 with a time")
        << u"明晚8点 看球"_s << kNow << march(11, 20) << march(11, 21) << u"看球"_s;
    QTest::newRow("今晚") << u"今晚 聚餐"_s << kNow << march(10, 20) << march(10, 21) << u"聚餐"_s;
    QTest::newRow("今早") << u"今早 晨会"_s << kNow << march(10, 8) << march(10, 9) << u"晨会"_s;
    // A count of days or weeks gives a day without a time: 3天后 from 03-10 is 03-13, and 两周后 is 14
    // days later, 03-24.
    QTest::newRow("days after") << u"3天后 交报告"_s << kNow << day(2025, 3, 13) << kNone
                                << u"交报告"_s;
    QTest::newRow("weeks after") << u"两周后 复查"_s << kNow << day(2025, 3, 24) << kNone
                                 << u"复查"_s;
    QTest::newRow("a month after")
        << u"一个月后 续费"_s << kNow << day(2025, 4, 10) << kNone << u"续费"_s;
    // 01-31 plus one month clamps to the last day of February, 02-28.
    QTest::newRow("a month after the 31st ends with February")
        << u"一个月后"_s << at(2025, 1, 31, 9) << day(2025, 2, 28) << kNone << u"新任务"_s;
    QTest::newRow("days before") << u"三天前"_s << kNow << day(2025, 3, 7) << kNone << u"新任务"_s;
    QTest::newRow("next month's 15th")
        << u"下个月15号 还信用卡"_s << kNow << day(2025, 4, 15) << kNone << u"还信用卡"_s;
    QTest::newRow("this month's 19th")
        << u"本月19号 缴费"_s << kNow << day(2025, 3, 19) << kNone << u"缴费"_s;
    // April has no 31st, so 下个月31号 is no date and stays in the title.
    QTest::newRow("next month has no 31st")
        << u"下个月31号"_s << kNow << kNone << kNone << u"下个月31号"_s;
    QTest::newRow("月底") << u"月底 报销"_s << kNow << day(2025, 3, 31) << kNone << u"报销"_s;
    // In 2024, the end of February is the 29th.
    QTest::newRow("月底 of a leap February")
        << u"月底"_s << at(2024, 2, 10, 9) << day(2024, 2, 29) << kNone << u"新任务"_s;
    QTest::newRow("下个月底") << u"下个月底"_s << kNow << day(2025, 4, 30) << kNone << u"新任务"_s;
    // 下周末 from Monday 03-10 is Saturday 03-22, the weekend of the following week.
    QTest::newRow("下周末") << u"下周末 爬山"_s << kNow << day(2025, 3, 22) << kNone << u"爬山"_s;
    // 明天 is cut out of the middle of 说明天气, leaving 说气, and 3点 is placed on that next day.
    QTest::newRow("明天 inside a word still counts")
        << u"说明天气 3点"_s << kNow << march(11, 3) << march(11, 4) << u"说气"_s;
}

// Weeks start on Monday; kNow is a Monday at 09:00.
void TestSmartParser::weekdays_data()
{
    addTimeColumns();
    // Bare 周五 on Monday 03-10 is the coming Friday, 03-14.
    QTest::newRow("bare 周五 is the coming one")
        << u"周五 交周报"_s << kNow << day(2025, 3, 14) << kNone << u"交周报"_s;
    QTest::newRow("星期") << u"星期三"_s << kNow << day(2025, 3, 12) << kNone << u"新任务"_s;
    QTest::newRow("礼拜天") << u"礼拜天 教堂"_s << kNow << day(2025, 3, 16) << kNone << u"教堂"_s;
    QTest::newRow("周日") << u"周日"_s << kNow << day(2025, 3, 16) << kNone << u"新任务"_s;
    QTest::newRow("星期天") << u"星期天"_s << kNow << day(2025, 3, 16) << kNone << u"新任务"_s;
    QTest::newRow("digit") << u"周5"_s << kNow << day(2025, 3, 14) << kNone << u"新任务"_s;
    QTest::newRow("today's weekday without a time is today")
        << u"周一 例会"_s << kNow << day(2025, 3, 10) << kNone << u"例会"_s;
    // 10:00 is still ahead at 09:00, so today's weekday stays today.
    QTest::newRow("today's weekday with a time still ahead is today")
        << u"周一上午10点 例会"_s << kNow << march(10, 10) << march(10, 11) << u"例会"_s;
    // 8:00 has passed at 09:00, so the next Monday, 03-17, is used.
    QTest::newRow("today's weekday with a time passed is next week")
        << u"周一8点 例会"_s << kNow << march(17, 8) << march(17, 9) << u"例会"_s;
    QTest::newRow("weekday and time apart")
        << u"周五 看电影 晚上8点"_s << kNow << march(14, 20) << march(14, 21) << u"看电影"_s;
    QTest::newRow("周五晚上8点") << u"周五晚上8点 看电影"_s << kNow << march(14, 20)
                                 << march(14, 21) << u"看电影"_s;
    QTest::newRow("下周三 is next week's")
        << u"下周三上午10点 复盘"_s << kNow << march(19, 10) << march(19, 11) << u"复盘"_s;
    // On Sunday 03-16, 下周一 is the next day, 03-17, because the week turns on Monday.
    QTest::newRow("下周一 on a Sunday is the next day")
        << u"下周一"_s << at(2025, 3, 16, 10) << day(2025, 3, 17) << kNone << u"新任务"_s;
    QTest::newRow("这周五") << u"这周五"_s << kNow << day(2025, 3, 14) << kNone << u"新任务"_s;
    // 本周一 read on Wednesday 03-12 may lie in the past: 03-10.
    QTest::newRow("本周一 may have passed")
        << u"本周一"_s << at(2025, 3, 12, 9) << day(2025, 3, 10) << kNone << u"新任务"_s;
    QTest::newRow("上周三") << u"上周三"_s << kNow << day(2025, 3, 5) << kNone << u"新任务"_s;
    QTest::newRow("下下周一") << u"下下周一"_s << kNow << day(2025, 3, 24) << kNone << u"新任务"_s;
    QTest::newRow("下个星期二") << u"下个星期二"_s << kNow << day(2025, 3, 18) << kNone
                                << u"新任务"_s;
    // 这周末 on Monday 03-10 is Saturday 03-15.
    QTest::newRow("这周末") << u"这周末"_s << kNow << day(2025, 3, 15) << kNone << u"新任务"_s;
    QTest::newRow("周末 on a Sunday is today")
        << u"周末"_s << at(2025, 3, 16, 10) << day(2025, 3, 16) << kNone << u"新任务"_s;
    // 周 followed by 报 is not a weekday.
    QTest::newRow("周报 is no weekday") << u"写周报"_s << kNow << kNone << kNone << u"写周报"_s;
}

void TestSmartParser::clockTimes_data()
{
    addTimeColumns();
    // A bare hour is taken as written, 03:00, with no guess at the afternoon. The end is one hour
    // after the start.
    QTest::newRow("Chinese hour") << u"三点 开会"_s << kNow << march(10, 3) << march(10, 4)
                                  << u"开会"_s;
    QTest::newRow("一刻") << u"十点一刻"_s << kNow << march(10, 10, 15) << march(10, 11, 15)
                          << u"新任务"_s;
    QTest::newRow("三刻") << u"两点三刻"_s << kNow << march(10, 2, 45) << march(10, 3, 45)
                          << u"新任务"_s;
    QTest::newRow("下午三点半") << u"明天下午三点半 开会"_s << kNow << march(11, 15, 30)
                                << march(11, 16, 30) << u"开会"_s;
    // One digit after 点 is tens of minutes, so 7点4 is 07:40.
    QTest::newRow("one digit after 点 is tens")
        << u"7点4 出发"_s << kNow << march(10, 7, 40) << march(10, 8, 40) << u"出发"_s;
    QTest::newRow("七点四 likewise")
        << u"七点四"_s << kNow << march(10, 7, 40) << march(10, 8, 40) << u"新任务"_s;
    // 零 keeps the digit after it as single minutes, so 七点零五 is 07:05.
    QTest::newRow("零 keeps a one-digit minute")
        << u"七点零五"_s << kNow << march(10, 7, 5) << march(10, 8, 5) << u"新任务"_s;
    QTest::newRow("10点30分") << u"10点30分 开会"_s << kNow << march(10, 10, 30)
                              << march(10, 11, 30) << u"开会"_s;
    // With 分, the digit is minutes, so 3点5分 is 03:05.
    QTest::newRow("3点5分 is 03:05")
        << u"3点5分"_s << kNow << march(10, 3, 5) << march(10, 4, 5) << u"新任务"_s;
    QTest::newRow("点钟") << u"三点钟"_s << kNow << march(10, 3) << march(10, 4) << u"新任务"_s;
    QTest::newRow("colon") << u"15:30 评审"_s << kNow << march(10, 15, 30) << march(10, 16, 30)
                           << u"评审"_s;
    QTest::newRow("full-width digits and colon")
        << u"１５：３０ 评审"_s << kNow << march(10, 15, 30) << march(10, 16, 30) << u"评审"_s;
    QTest::newRow("full-width hour with 点")
        << u"３点"_s << kNow << march(10, 3) << march(10, 4) << u"新任务"_s;
    QTest::newRow("凌晨") << u"凌晨3点 赶飞机"_s << kNow << march(10, 3) << march(10, 4)
                          << u"赶飞机"_s;
    QTest::newRow("中午12点 is noon")
        << u"中午12点"_s << kNow << march(10, 12) << march(10, 13) << u"新任务"_s;
    QTest::newRow("中午1点") << u"中午1点"_s << kNow << march(10, 13) << march(10, 14)
                             << u"新任务"_s;
    // 晚上12点 is midnight, so 03-11 00:00, not noon on 03-10.
    QTest::newRow("晚上12点 is midnight")
        << u"晚上12点 睡觉"_s << kNow << march(11, 0) << march(11, 1) << u"睡觉"_s;
    QTest::newRow("夜里12点 is midnight")
        << u"夜里12点"_s << kNow << march(11, 0) << march(11, 1) << u"新任务"_s;
    // With 上午, 12点 stays noon.
    QTest::newRow("上午12点 stays noon")
        << u"上午12点"_s << kNow << march(10, 12) << march(10, 13) << u"新任务"_s;
    // 上午 on the clock itself wins, so 晚上 elsewhere neither changes the hour nor leaves the title.
    QTest::newRow("explicit 上午 wins over 晚上 elsewhere")
        << u"上午9点 晚上复习"_s << kNow << march(10, 9) << march(10, 10) << u"晚上复习"_s;
    // A period word standing apart from the time still applies: 3点 becomes 15:00, and 下午 is taken
    // out of the title.
    QTest::newRow("a period word elsewhere applies")
        << u"3点 下午开会"_s << kNow << march(10, 15) << march(10, 16) << u"开会"_s;
    QTest::newRow("晚 before a clock")
        << u"晚8点 直播"_s << kNow << march(10, 20) << march(10, 21) << u"直播"_s;
    QTest::newRow("晚会 is no evening") << u"晚会"_s << kNow << kNone << kNone << u"晚会"_s;
    QTest::newRow("一点 inside a word is no time")
        << u"买一点水果"_s << kNow << kNone << kNone << u"买一点水果"_s;
    // The colon in 2:1 after 比分 is a score, not a time.
    QTest::newRow("a score is no time") << u"比分2:1"_s << kNow << kNone << kNone << u"比分2:1"_s;
    // Hours past 23 roll into the next day: 25点 is 03-11 01:00.
    QTest::newRow("hour 25 rolls over")
        << u"25点"_s << kNow << march(11, 1) << march(11, 2) << u"新任务"_s;
    // Minutes past 59 roll into the next hour: 3:75 is 04:15.
    QTest::newRow("minute 75 rolls over")
        << u"3:75"_s << kNow << march(10, 4, 15) << march(10, 5, 15) << u"新任务"_s;
}

void TestSmartParser::partsOfTheDay_data()
{
    // A period word with no clock time gives a one-hour slot starting at the hour in the row name.
    addTimeColumns();
    QTest::newRow("上午 09:00") << u"明天上午 体检"_s << kNow << march(11, 9) << march(11, 10)
                                << u"体检"_s;
    QTest::newRow("下午 15:00") << u"下午 开会"_s << kNow << march(10, 15) << march(10, 16)
                                << u"开会"_s;
    QTest::newRow("中午 12:00") << u"明天中午 聚餐"_s << kNow << march(11, 12) << march(11, 13)
                                << u"聚餐"_s;
    QTest::newRow("傍晚 18:00") << u"傍晚 散步"_s << kNow << march(10, 18) << march(10, 19)
                                << u"散步"_s;
    QTest::newRow("晚上 20:00") << u"周五晚上 聚会"_s << kNow << march(14, 20) << march(14, 21)
                                << u"聚会"_s;
    QTest::newRow("凌晨 05:00") << u"明天凌晨 赶车"_s << kNow << march(11, 5) << march(11, 6)
                                << u"赶车"_s;
    QTest::newRow("夜里 22:00") << u"夜里 备份"_s << kNow << march(10, 22) << march(10, 23)
                                << u"备份"_s;
}

void TestSmartParser::rangesAndLengths_data()
{
    addTimeColumns();
    QTest::newRow("下午3点到5点") << u"下午3点到5点 培训"_s << kNow << march(10, 15)
                                  << march(10, 17) << u"培训"_s;
    // One 点 after the dash sets both ends: 3-5点 is 03:00 to 05:00.
    QTest::newRow("hours joined by a dash")
        << u"3-5点"_s << kNow << march(10, 3) << march(10, 5) << u"新任务"_s;
    QTest::newRow("colon times and a tilde")
        << u"9:00~10:30 面试"_s << kNow << march(10, 9) << march(10, 10, 30) << u"面试"_s;
    QTest::newRow("从…到") << u"从8点到11点半 考试"_s << kNow << march(10, 8) << march(10, 11, 30)
                           << u"考试"_s;
    // The end takes its own period word: 下午2点 is 14:00.
    QTest::newRow("end with its own period")
        << u"上午10点到下午2点"_s << kNow << march(10, 10) << march(10, 14) << u"新任务"_s;
    // An end before the start is moved to the afternoon: 11点到1点 ends at 13:00.
    QTest::newRow("end before start is the afternoon")
        << u"11点到1点"_s << kNow << march(10, 11) << march(10, 13) << u"新任务"_s;
    // In the evening, the end passes midnight into the next day: 22:00 to 03-11 02:00.
    QTest::newRow("evening range over midnight")
        << u"晚上10点到2点"_s << kNow << march(10, 22) << march(11, 2) << u"新任务"_s;
    QTest::newRow("range on a day")
        << u"明天下午3点到5点"_s << kNow << march(11, 15) << march(11, 17) << u"新任务"_s;
    // The length replaces the default hour: from 10:00, 2小时 ends at 12:00.
    QTest::newRow("length sets the end")
        << u"明天上午10点 开会2小时"_s << kNow << march(11, 10) << march(11, 12) << u"开会"_s;
    QTest::newRow("half an hour") << u"下午3点 半小时"_s << kNow << march(10, 15)
                                  << march(10, 15, 30) << u"新任务"_s;
    // 一个半小时 is 90 minutes, so 09:00 to 10:30.
    QTest::newRow("一个半小时") << u"9点 跑步一个半小时"_s << kNow << march(10, 9)
                                << march(10, 10, 30) << u"跑步"_s;
    QTest::newRow("minutes") << u"10点 冥想30分钟"_s << kNow << march(10, 10) << march(10, 10, 30)
                             << u"冥想"_s;
    // Without a time, a length sets no end and stays in the title.
    QTest::newRow("a day without a time keeps no end")
        << u"明天 开会2小时"_s << kNow << day(2025, 3, 11) << kNone << u"开会2小时"_s;
}

void TestSmartParser::offsets_data()
{
    addTimeColumns();
    // An offset counts from now: 2小时后 at 09:00 is 11:00, with a one-hour end.
    QTest::newRow("hours") << u"2小时后 回电话"_s << kNow << march(10, 11) << march(10, 12)
                           << u"回电话"_s;
    QTest::newRow("half an hour") << u"半小时后"_s << kNow << march(10, 9, 30) << march(10, 10, 30)
                                  << u"新任务"_s;
    QTest::newRow("Chinese minutes")
        << u"五分钟后 关火"_s << kNow << march(10, 9, 5) << march(10, 10, 5) << u"关火"_s;
    QTest::newRow("digit minutes")
        << u"30分钟后"_s << kNow << march(10, 9, 30) << march(10, 10, 30) << u"新任务"_s;
    // At 09:00:40, two hours later is 11:00; the seconds are dropped from the start.
    QTest::newRow("to the minute") << u"2小时后"_s << at(2025, 3, 10, 9).addSecs(40)
                                   << march(10, 11) << march(10, 12) << u"新任务"_s;
    // Two hours after 2025-12-31 23:00 is 2026-01-01 01:00, past midnight and the year.
    QTest::newRow("past midnight and the year")
        << u"2小时后"_s << at(2025, 12, 31, 23) << at(2026, 1, 1, 1) << at(2026, 1, 1, 2)
        << u"新任务"_s;
    // The offset gives the start, and the length after it gives the end.
    QTest::newRow("with a length")
        << u"1小时后 开会半小时"_s << kNow << march(10, 10) << march(10, 10, 30) << u"开会"_s;
}

// Lunar dates from ICU's Chinese calendar, checked against the published dates of 2025–2026.
void TestSmartParser::festivalsAndLunarDates_data()
{
    addTimeColumns();
    // Each festival or lunar phrase maps to the first matching day on or after kNow.
    const struct
    {
        const char16_t* phrase;
        QDate date;
    } rows[] = {
        {u"元旦", {2026, 1, 1}},
        {u"情人节", {2026, 2, 14}},
        {u"妇女节", {2026, 3, 8}},
        {u"劳动节", {2025, 5, 1}},
        {u"儿童节", {2025, 6, 1}},
        {u"国庆节", {2025, 10, 1}},
        {u"平安夜", {2025, 12, 24}},
        {u"圣诞", {2025, 12, 25}},
        {u"春节", {2026, 2, 17}},
        {u"除夕", {2026, 2, 16}},
        {u"元宵节", {2026, 3, 3}},
        {u"端午", {2025, 5, 31}},
        {u"七夕", {2025, 8, 29}},
        {u"中秋", {2025, 10, 6}},
        {u"重阳", {2025, 10, 29}},
        {u"腊八", {2026, 1, 26}},
        {u"小年", {2026, 2, 10}},
        {u"清明", {2025, 4, 4}},
        {u"冬至", {2025, 12, 21}},
        {u"正月十五", {2026, 3, 3}},
        {u"腊月初十", {2026, 1, 28}},
        {u"农历八月十五", {2025, 10, 6}},
        {u"三月初三", {2025, 3, 31}},
        {u"今年中秋", {2025, 10, 6}},
        {u"明年春节", {2026, 2, 17}},
        // 2025 has a leap sixth month: 闰六月 follows 六月.
        {u"六月初一", {2025, 6, 25}},
        {u"闰六月初一", {2025, 7, 25}},
    };
    for (const auto& row : rows) {
        const QString phrase = QString::fromUtf16(row.phrase);
        // Each row is named by its phrase. " 回家" is appended to check that only the festival text
        // is removed, and the expected start is midnight with no end.
        QTest::newRow(qPrintable(phrase)) << phrase + u" 回家"_s << kNow
                                          << QDateTime(row.date, QTime(0, 0)) << kNone << u"回家"_s;
    }
    // Read on 2025-01-01, 腊月 has 29 days, so 除夕 falls on 01-28.
    QTest::newRow("除夕 on 廿九") << u"除夕"_s << at(2025, 1, 1, 9) << day(2025, 1, 28) << kNone
                                  << u"新任务"_s;
    // In 2024, 腊月 has a 30th: 02-09.
    QTest::newRow("腊月三十 of a long 腊月")
        << u"腊月三十"_s << at(2024, 1, 1, 9) << day(2024, 2, 9) << kNone << u"新任务"_s;
    // The festival gives the day, and 晚上7点 gives 19:00 on it.
    QTest::newRow("a festival with a time")
        << u"中秋晚上7点 赏月"_s << kNow << at(2025, 10, 6, 19) << at(2025, 10, 6, 20) << u"赏月"_s;
    // Without 农历 or a lunar day word, 三月十五日 is read as the Gregorian 03-15.
    QTest::newRow("three months without a lunar mark are Gregorian")
        << u"三月十五日"_s << kNow << day(2025, 3, 15) << kNone << u"新任务"_s;
}

void TestSmartParser::repeatWords_data()
{
    addTimeColumns();
    // An extra column after the time columns. checkTimes fetches by name, so it is not disturbed.
    QTest::addColumn<RepeatRule>("repeat");
    using F = RepeatRule::Frequency;
    QTest::newRow("每天") << u"每天 喝水"_s << kNow << day(2025, 3, 10) << kNone << u"喝水"_s
                          << RepeatRule{.frequency = F::Daily};
    // At 09:00, 早上8点 has passed, so the daily repeat starts on 03-11.
    QTest::newRow("每天 at a time passed today starts tomorrow")
        << u"每天早上8点 跑步"_s << kNow << march(11, 8) << march(11, 9) << u"跑步"_s
        << RepeatRule{.frequency = F::Daily};
    // kNow is a Monday, so 每周一 starts today.
    QTest::newRow("每周一 on a Monday")
        << u"每周一 例会"_s << kNow << day(2025, 3, 10) << kNone << u"例会"_s
        << RepeatRule{.frequency = F::Weekly, .weekday = 1};
    QTest::newRow("每周五 with a time")
        << u"每周五下午3点 周会"_s << kNow << march(14, 15) << march(14, 16) << u"周会"_s
        << RepeatRule{.frequency = F::Weekly, .weekday = 5};
    // On Saturday 03-15, the first working day is Monday 03-17.
    QTest::newRow("工作日 on a Saturday starts Monday")
        << u"工作日 打卡"_s << at(2025, 3, 15, 10) << day(2025, 3, 17) << kNone << u"打卡"_s
        << RepeatRule{.frequency = F::Daily, .workdaysOnly = true};
    // On the 10th, the 1st has passed, so the monthly repeat starts on 04-01.
    QTest::newRow("每月1号") << u"每月1号 交房租"_s << kNow << day(2025, 4, 1) << kNone
                             << u"交房租"_s << RepeatRule{.frequency = F::Monthly, .monthDay = 1};
    // 03-08 has passed in 2025, so the yearly repeat starts in 2026.
    QTest::newRow("每年 with a date") << u"每年3月8日 送花"_s << kNow << day(2026, 3, 8) << kNone
                                      << u"送花"_s << RepeatRule{.frequency = F::Yearly};
    // 每年 alone gives the rule but no start.
    QTest::newRow("每年 alone names no day") << u"每年 体检"_s << kNow << kNone << kNone
                                             << u"体检"_s << RepeatRule{.frequency = F::Yearly};
}

void TestSmartParser::repeatWords()
{
    // Runs the shared time checks first, then reads the phrase again to compare the repeat rule.
    checkTimes();
    QFETCH(QString, phrase);
    QFETCH(QDateTime, now);
    QFETCH(RepeatRule, repeat);
    const PhraseReading reading = SmartParserService::read(phrase, now);
    QVERIFY(reading.repeat);
    QCOMPARE(*reading.repeat, repeat);
}

void TestSmartParser::lengthWithoutATime()
{
    const PhraseReading reading = SmartParserService::read(u"冥想半小时"_s, kNow);
    QVERIFY(!reading.start);
    // The length is kept in minutes even when there is no start to put an end on.
    QCOMPARE(reading.durationMinutes, std::optional(30));
    QCOMPARE(reading.title, u"冥想"_s);
}

void TestSmartParser::spansMarkWhatWasRead_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<quint16>>("parts");

    // ORs the SpanPart flags into the same quint16 mask that RecognisedSpan.parts holds.
    const auto bits = [](std::initializer_list<SpanPart> parts) {
        quint16 result = 0;
        for (SpanPart part : parts)
            result |= quint16(part);
        return result;
    };
    using P = SpanPart;
    // One span can carry several parts: 明天下午3点到5点 is a single span with four flags.
    QTest::newRow("everything") << u"明天下午3点到5点 开会 在会议室 紧急"_s
                                << QStringList{u"明天下午3点到5点"_s, u"在会议室"_s, u"紧急"_s}
                                << QList<quint16>{bits({P::Day, P::PartOfDay, P::Time, P::Range}),
                                                  bits({P::Place}), bits({P::Urgency})};
    // 紧急 splits 重要 into two spans that each carry the importance flag.
    QTest::newRow("flag split by another")
        << u"重紧急要"_s << QStringList{u"重"_s, u"紧急"_s, u"要"_s}
        << QList<quint16>{bits({P::Importance}), bits({P::Urgency}), bits({P::Importance})};
    QTest::newRow("negated flag") << u"不紧急 每周一"_s << QStringList{u"不紧急"_s, u"每周一"_s}
                                  << QList<quint16>{bits({P::Urgency}), bits({P::Repeat})};
    // Only 明天 is used. 后天 and 2小时 get no span, because a day without a time keeps no length.
    QTest::newRow("an unused second day stays unmarked")
        << u"明天 后天 2小时"_s << QStringList{u"明天"_s} << QList<quint16>{bits({P::Day})};
    QTest::newRow("offset and length")
        << u"2小时后 开会半小时"_s << QStringList{u"2小时后"_s, u"半小时"_s}
        << QList<quint16>{bits({P::Offset}), bits({P::Duration})};
}

void TestSmartParser::spansMarkWhatWasRead()
{
    QFETCH(QString, phrase);
    QFETCH(QStringList, texts);
    QFETCH(QList<quint16>, parts);

    const PhraseReading reading = SmartParserService::read(phrase, kNow);

    QStringList readTexts;
    QList<quint16> readParts;
    for (const RecognisedSpan& span : reading.spans) {
        // from and length are UTF-16 offsets into the phrase, which mid takes directly.
        readTexts.append(phrase.mid(span.from, span.length));
        readParts.append(span.parts);
    }
    QCOMPARE(readTexts, texts);
    QCOMPARE(readParts, parts);
}

void TestSmartParser::resultIsANewUnsavedTask()
{
    const PlanEvent first = SmartParserService::parse(u"明天下午3点 开会"_s, kNow);
    const PlanEvent second = SmartParserService::parse(u"明天下午3点 开会"_s, kNow);

    // Each parse gets a fresh 36-character id, so two parses of the same text give two different
    // tasks.
    QCOMPARE(first.id().size(), 36);
    QVERIFY(first.id() != second.id());
    QCOMPARE(first.sortOrder(), qint64(0));
    QVERIFY(!first.isCompleted());
    QVERIFY(!first.isHabit());
    QVERIFY(!first.isCountdown());
    QVERIFY(!first.streakDates());
    QVERIFY(!first.habitExceptions());
    QVERIFY(!first.deadline());
    // With only a start time, the end is one hour later: 15:00 to 16:00.
    QCOMPARE(first.endTime(), std::optional(march(11, 16)));
    // A day without a time is its midnight with no end.
    const PlanEvent dayOnly = SmartParserService::parse(u"明天 开会"_s, kNow);
    QCOMPARE(dayOnly.startTime(), std::optional(march(11, 0)));
    QVERIFY(!dayOnly.endTime());
}

void TestSmartParser::readsTheClockWhenNoneIsGiven()
{
    // The date is taken before and after the parse, so a run that crosses midnight still passes.
    const QDate before = QDate::currentDate();
    // Without a moment given, parse uses the current time.
    const PlanEvent event = SmartParserService::parse(u"明天 9点"_s);
    const QDate after = QDate::currentDate();

    QVERIFY(event.startTime());
    const QDate day = event.startTime()->date();
    QVERIFY2(day == before.addDays(1) || day == after.addDays(1),
             qPrintable(day.toString(Qt::ISODate)));
    QCOMPARE(event.startTime()->time(), QTime(9, 0));
}

// Adding 24 hours at 00:30 on the day clocks go back lands on the same day, and counting hours
// from midnight on the day they go forward is off by one; the parser counts days and wall-clock
// time, and an offset in real hours.
void TestSmartParser::daysAndTimesFollowTheCalendarAcrossDaylightSaving()
{
    // The berlinAt values are plain local times, read in Berlin's zone while berlin is alive.
    const LocalZone berlin("Europe/Berlin");
    const auto berlinAt = [](int month, int dayOfMonth, int hour, int minute = 0) {
        return QDateTime(QDate(2025, month, dayOfMonth), QTime(hour, minute));
    };
    const QDateTime beforeFallBack = berlinAt(10, 26, 0, 30);
    const QDateTime springForward = berlinAt(3, 30, 0, 30);

    // 24 hours after 00:30 on the fall-back day would still be 10-26; counting one calendar day
    // gives 10-27, and 9点 is set on it.
    QCOMPARE(SmartParserService::read(u"明天 9点"_s, beforeFallBack).start,
             std::optional(berlinAt(10, 27, 9)));
    // On the spring-forward day, 下午3点 is 15:00 on the wall clock, not 15 hours after midnight.
    QCOMPARE(SmartParserService::read(u"下午3点"_s, springForward).start,
             std::optional(berlinAt(3, 30, 15)));

    // 02:30 does not exist on 03-30, so the start moves forward to 03:30. The end is one hour
    // later, at 04:30.
    const PhraseReading skipped = SmartParserService::read(u"2:30 换表"_s, springForward);
    QCOMPARE(skipped.start, std::optional(berlinAt(3, 30, 3, 30)));
    QCOMPARE(skipped.start->timeSpec(), Qt::LocalTime);
    QCOMPARE(skipped.end, std::optional(berlinAt(3, 30, 4, 30)));

    // 01:30 CET plus two real hours is 04:30 CEST.
    QCOMPARE(SmartParserService::read(u"2小时后"_s, berlinAt(3, 30, 1, 30)).start,
             std::optional(berlinAt(3, 30, 4, 30)));
    // A day-only reading starts at the next day's local midnight, even on the day the clocks
    // change.
    const PhraseReading dayOnly = SmartParserService::read(u"明天"_s, berlinAt(3, 29, 12));
    QCOMPARE(dayOnly.start, std::optional(berlinAt(3, 30, 0)));
    QVERIFY(dayOnly.dayOnly);
}

QTEST_GUILESS_MAIN(TestSmartParser)
#include "tst_smart_parser.moc"
