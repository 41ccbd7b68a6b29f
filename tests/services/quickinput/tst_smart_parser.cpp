#include "services/quickinput/smart_parser.h"
#include "support/local_zone.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every case parses at this moment: Monday 2025-03-10 09:00 local.
const QDateTime kNow(QDate(2025, 3, 10), QTime(9, 0));

QDateTime march(int day, int hour, int minute)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute));
}

const QDateTime kNoStart;
const QString kNoPlace;

} // namespace

class TestSmartParser : public QObject
{
    Q_OBJECT

private slots:
    void documentedExamples_data();
    void documentedExamples() { checkParsed(); }
    void trickyInputs_data();
    void trickyInputs() { checkParsed(); }
    void resultIsANewUnsavedTask();
    void readsTheClockWhenNoneIsGiven();
    void daysAndTimesFollowTheCalendarAcrossDaylightSaving();

private:
    static void addColumns();
    static void checkParsed();
};

void TestSmartParser::addColumns()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("important");
    QTest::addColumn<bool>("urgent");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("location");
}

void TestSmartParser::checkParsed()
{
    QFETCH(QString, input);
    QFETCH(QString, title);
    QFETCH(bool, important);
    QFETCH(bool, urgent);
    QFETCH(QDateTime, start);
    QFETCH(QString, location);

    const PlanEvent event = SmartParserService::parse(input, kNow);

    QCOMPARE(event.title(), title);
    QCOMPARE(event.isImportant(), important);
    QCOMPARE(event.isUrgent(), urgent);
    if (start.isValid()) {
        QVERIFY(event.startTime());
        QCOMPARE(*event.startTime(), start);
        QCOMPARE(event.startTime()->timeSpec(), Qt::LocalTime);
        QVERIFY(event.endTime());
        QCOMPARE(*event.endTime(), start.addSecs(60 * 60));
    } else {
        QVERIFY(!event.startTime());
        QVERIFY(!event.endTime());
    }
    QCOMPARE(event.location().has_value(), !location.isEmpty());
    QCOMPARE(event.location().value_or(QString()), location);
}

void TestSmartParser::documentedExamples_data()
{
    addColumns();
    QTest::newRow("tomorrow afternoon, half past, place, urgent")
        << u"明天下午3点半 开会 在会议室 紧急"_s << u"开会"_s << false << true << march(11, 15, 30)
        << u"会议室"_s;
    QTest::newRow("important only")
        << u"重要 写报告"_s << u"写报告"_s << true << false << kNoStart << kNoPlace;
    QTest::newRow("colon time") << u"9:30 晨会"_s << u"晨会"_s << false << false << march(10, 9, 30)
                                << kNoPlace;
    QTest::newRow("evening with place, nothing left")
        << u"晚上8点 去健身房"_s << u"新任务"_s << false << false << march(10, 20, 0)
        << u"健身房"_s;
    QTest::newRow("day after tomorrow, morning")
        << u"后天 上午10点 面试"_s << u"面试"_s << false << false << march(12, 10, 0) << kNoPlace;
    QTest::newRow("day word without time")
        << u"明天 开会"_s << u"开会"_s << false << false << kNoStart << kNoPlace;
    QTest::newRow("evening 12 stays 12")
        << u"晚上12点"_s << u"新任务"_s << false << false << march(10, 12, 0) << kNoPlace;
    QTest::newRow("evening elsewhere in the text")
        << u"上午9点 晚上复习"_s << u"晚上复习"_s << false << false << march(10, 21, 0) << kNoPlace;
    QTest::newRow("one digit after 点 is not minutes")
        << u"3点5分"_s << u"5分"_s << false << false << march(10, 3, 0) << kNoPlace;
    QTest::newRow("minute word stays")
        << u"10点30分 开会"_s << u"分 开会"_s << false << false << march(10, 10, 30) << kNoPlace;
    QTest::newRow("点 kept without a time")
        << u"买点水果"_s << u"买点水果"_s << false << false << kNoStart << kNoPlace;
    QTest::newRow("点 removed with a time")
        << u"3点 买点水果"_s << u"买水果"_s << false << false << march(10, 3, 0) << kNoPlace;
    QTest::newRow("在 inside a word")
        << u"现在开会"_s << u"现"_s << false << false << kNoStart << u"开会"_s;
    QTest::newRow("negated urgency is urgent")
        << u"不紧急的事"_s << u"不的事"_s << false << true << kNoStart << kNoPlace;
    QTest::newRow("both flags") << u"紧急重要"_s << u"新任务"_s << true << true << kNoStart
                                << kNoPlace;
    QTest::newRow("removing 紧急 joins 重要")
        << u"重紧急要"_s << u"新任务"_s << true << true << kNoStart << kNoPlace;
    QTest::newRow("empty") << QString() << u"新任务"_s << false << false << kNoStart << kNoPlace;
    QTest::newRow("full-width digit")
        << u"３点"_s << u"３点"_s << false << false << kNoStart << kNoPlace;
    QTest::newRow("full-width colon")
        << u"3：30"_s << u"3：30"_s << false << false << kNoStart << kNoPlace;
}

void TestSmartParser::trickyInputs_data()
{
    addColumns();
    // White space: the ideographic space counts everywhere except as the end of a place.
    QTest::newRow("ideographic spaces around and between")
        << u"\u3000明天\u3000下午3点\u3000开会\u3000"_s << u"开会"_s << false << false
        << march(11, 15, 0) << kNoPlace;
    QTest::newRow("ideographic space between period and hour")
        << u"下午\u30003点 开会"_s << u"开会"_s << false << false << march(10, 15, 0) << kNoPlace;
    QTest::newRow("runs of mixed white space collapse to one space")
        << u"写\u3000\u00a0\t报告\n\u2028总结\ufeff"_s << u"写 报告 总结"_s << false << false
        << kNoStart << kNoPlace;
    QTest::newRow("only spaces") << u" \u3000\t "_s << u"新任务"_s << false << false << kNoStart
                                 << kNoPlace;
    QTest::newRow("place runs past an ideographic space")
        << u"在会议室\u3000开会 紧急"_s << u"新任务"_s << false << true << kNoStart
        << u"会议室\u3000开会"_s;
    QTest::newRow("place needs a character before the space")
        << u"去 公园"_s << u"去 公园"_s << false << false << kNoStart << kNoPlace;
    QTest::newRow("place outside the basic plane")
        << u"去😀 玩"_s << u"玩"_s << false << false << kNoStart << u"😀"_s;
    QTest::newRow("full-width hour with a colon")
        << u"１０:３０ 会"_s << u"１０:３０ 会"_s << false << false << kNoStart << kNoPlace;

    // Several times: only the first counts, but every 点 and colon goes.
    QTest::newRow("second time stays in the title")
        << u"9点 开会 10点 总结"_s << u"开会 10 总结"_s << false << false << march(10, 9, 0)
        << kNoPlace;
    QTest::newRow("colons after the time are removed")
        << u"9:30 比分2:1"_s << u"比分21"_s << false << false << march(10, 9, 30) << kNoPlace;
    QTest::newRow("three digits: the last two are the hour")
        << u"123点"_s << u"1"_s << false << false << march(10, 23, 0) << kNoPlace;
    QTest::newRow("three minute digits: two are taken")
        << u"3:456"_s << u"6"_s << false << false << march(10, 3, 45) << kNoPlace;

    // Keywords inside words.
    QTest::newRow("明天 inside a word sets the day")
        << u"说明天气 3点"_s << u"说气"_s << false << false << march(11, 3, 0) << kNoPlace;
    QTest::newRow("重要 inside a word")
        << u"不重要的会"_s << u"不的会"_s << true << false << kNoStart << kNoPlace;
    QTest::newRow("day word formed only by removing 紧急 is not a day")
        << u"明紧急天 3点"_s << u"明天"_s << false << true << march(10, 3, 0) << kNoPlace;
    QTest::newRow("tomorrow wins over the day after")
        << u"后天或明天 9点"_s << u"后天或"_s << false << false << march(11, 9, 0) << kNoPlace;
    QTest::newRow("today with a time")
        << u"今天上午9点 晨会"_s << u"晨会"_s << false << false << march(10, 9, 0) << kNoPlace;
    QTest::newRow("today without a time")
        << u"今天 开会"_s << u"开会"_s << false << false << kNoStart << kNoPlace;
    QTest::newRow("another day word wins over today")
        << u"明天 9点 今天的事"_s << u"今天的事"_s << false << false << march(11, 9, 0) << kNoPlace;

    // Period words.
    QTest::newRow("afternoon word after the time")
        << u"3点 下午 晚上 开会"_s << u"开会"_s << false << false << march(10, 15, 0) << kNoPlace;
    QTest::newRow("morning word elsewhere is removed")
        << u"9点 上午开会"_s << u"开会"_s << false << false << march(10, 9, 0) << kNoPlace;
    QTest::newRow("12 with morning")
        << u"上午12点"_s << u"新任务"_s << false << false << march(10, 12, 0) << kNoPlace;
    QTest::newRow("12 with afternoon")
        << u"下午12点"_s << u"新任务"_s << false << false << march(10, 12, 0) << kNoPlace;
    QTest::newRow("12 without a period word")
        << u"12点"_s << u"新任务"_s << false << false << march(10, 12, 0) << kNoPlace;
    QTest::newRow("afternoon 0 is noon")
        << u"下午0点"_s << u"新任务"_s << false << false << march(10, 12, 0) << kNoPlace;

    // Out-of-range values roll over like the calendar.
    QTest::newRow("hour 25") << u"25点"_s << u"新任务"_s << false << false << march(11, 1, 0)
                             << kNoPlace;
    QTest::newRow("hour 25 tomorrow")
        << u"明天25点"_s << u"新任务"_s << false << false << march(12, 1, 0) << kNoPlace;
    QTest::newRow("minute 75") << u"3:75"_s << u"新任务"_s << false << false << march(10, 4, 15)
                               << kNoPlace;
    QTest::newRow("evening 11:75 crosses midnight")
        << u"晚上11:75"_s << u"新任务"_s << false << false << march(11, 0, 15) << kNoPlace;
    QTest::newRow("largest values")
        << u"99:99"_s << u"新任务"_s << false << false << march(14, 4, 39) << kNoPlace;
}

void TestSmartParser::resultIsANewUnsavedTask()
{
    const PlanEvent first = SmartParserService::parse(u"明天下午3点 开会"_s, kNow);
    const PlanEvent second = SmartParserService::parse(u"明天下午3点 开会"_s, kNow);

    QCOMPARE(first.id().size(), 36);
    QVERIFY(first.id() != second.id());
    QCOMPARE(first.sortOrder(), qint64(0));
    QVERIFY(!first.isCompleted());
    QVERIFY(!first.isHabit());
    QVERIFY(!first.isCountdown());
    QVERIFY(!first.streakDates());
    QVERIFY(!first.habitExceptions());
    QVERIFY(!first.deadline());
}

void TestSmartParser::readsTheClockWhenNoneIsGiven()
{
    const QDate before = QDate::currentDate();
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
// time.
void TestSmartParser::daysAndTimesFollowTheCalendarAcrossDaylightSaving()
{
    const LocalZone berlin("Europe/Berlin");

    const QDateTime beforeFallBack(QDate(2025, 10, 26), QTime(0, 30));
    const PlanEvent tomorrow = SmartParserService::parse(u"明天 9点"_s, beforeFallBack);
    QVERIFY(tomorrow.startTime());
    QCOMPARE(*tomorrow.startTime(), QDateTime(QDate(2025, 10, 27), QTime(9, 0)));

    const QDateTime springForward(QDate(2025, 3, 30), QTime(0, 30));
    const PlanEvent afternoon = SmartParserService::parse(u"下午3点"_s, springForward);
    QVERIFY(afternoon.startTime());
    QCOMPARE(afternoon.startTime()->time(), QTime(15, 0));
    QCOMPARE(afternoon.startTime()->date(), QDate(2025, 3, 30));

    const PlanEvent skipped = SmartParserService::parse(u"2:30 换表"_s, springForward);
    QVERIFY(skipped.startTime());
    QCOMPARE(*skipped.startTime(), QDateTime(QDate(2025, 3, 30), QTime(3, 30)));
    QCOMPARE(skipped.startTime()->timeSpec(), Qt::LocalTime);
    QCOMPARE(*skipped.endTime(), QDateTime(QDate(2025, 3, 30), QTime(4, 30)));
}

QTEST_GUILESS_MAIN(TestSmartParser)
#include "tst_smart_parser.moc"
