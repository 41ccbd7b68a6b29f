/*
 * Tests what SmartInputModel reads from typed text, the display strings it derives, how picking a
 * start or an end keeps the two in order, and what confirm stores. init builds a new ScratchApp
 * before every test and cleanup drops it, so each test starts from empty boxes. Several tests run
 * quickadd::eventFor on the same text and check that it agrees with the sheet.
 */
#include "app/quickinput/smart_input_model.h"
#include "models/day_rules.h"
#include "providers/plan_provider.h"
#include "providers/selected_date_provider.h"
#include "services/quickinput/quick_add.h"
#include "support/scratch_app.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Local times in 2025; at(3, 11, 15, 30) is 2025-03-11 15:30.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime);
}

// kNow is Monday 03-10 09:00, and kSelectedDay, Friday 03-14, is the day used when the text names
// none.
const QDateTime kNow = at(3, 10, 9);
const QDateTime kSelectedDay = at(3, 14, 0);

} // namespace

// The sheet's values over real boxes, with "now" fixed at 2025-03-10 09:00 and 03-14 selected.
class TestSmartInputModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // emplace replaces any earlier app, so each test gets fresh boxes.
        m_app.emplace([] { return kNow; });
        QVERIFY2(m_app->isOpen(), qPrintable(m_app->error()));
        // Texts without a day fall on this selected day.
        m_app->scope().selectedDate().setValue(kSelectedDay);
    }

    void cleanup() { m_app.reset(); }

    void opensWithParsedValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("important");
        QTest::addColumn<bool>("urgent");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");

        // Tomorrow from 03-10 is 03-11; 下午3点 gives 15:00 and the end falls an hour later at 16:00.
        QTest::newRow("time tomorrow")
            << "明天下午3点 开会 紧急"
            << "开会" << false << true << "" << at(3, 11, 15) << at(3, 11, 16);
        QTest::newRow("place kept")
            << "明天下午3点半 开会 在会议室 重要"
            << "开会" << true << false << "会议室" << at(3, 11, 15, 30) << at(3, 11, 16, 30);
        // Without a time the sheet uses the selected day, not today.
        QTest::newRow("no time") << "买菜"
                                 << "买菜" << false << false << "" << at(3, 14, 0) << at(3, 14, 1);
        // U+3000 full-width spaces count as blanks and are trimmed.
        QTest::newRow("ideographic spaces trimmed")
            << "\u3000买菜\u3000"
            << "买菜" << false << false << "" << at(3, 14, 0) << at(3, 14, 1);
        // When nothing is left after the flags are taken, the title falls back to 新任务.
        QTest::newRow("nothing left")
            << "紧急重要"
            << "新任务" << true << true << "" << at(3, 14, 0) << at(3, 14, 1);
        // A day read without a time is that day's task: its midnight and no end.
        QTest::newRow("day without a time")
            << "明天 开会"
            << "开会" << false << false << "" << at(3, 11, 0) << QDateTime();
        // A length without a time starts at the selected day's midnight and ends 30 minutes later.
        QTest::newRow("length without a time")
            << "冥想半小时"
            << "冥想" << false << false << "" << at(3, 14, 0) << at(3, 14, 0, 30);
    }

    void opensWithParsedValues()
    {
        QFETCH(QString, text);
        SmartInputModel model;
        QSignalSpy changed(&model, &SmartInputModel::changed);
        // open reports success and emits changed exactly once, however many values it sets.
        QVERIFY(model.open(text));
        QCOMPARE(changed.count(), 1);
        QTEST(model.title(), "title");
        QTEST(model.important(), "important");
        QTEST(model.urgent(), "urgent");
        QTEST(model.location(), "location");
        QTEST(model.start(), "start");
        QTEST(model.end(), "end");
    }

    void blankTextOpensNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
        QTest::newRow("tab and ideographic space") << "\t\u3000";
    }

    // Blank text is refused and leaves the open sheet's values untouched without a signal;
    // eventFor also gives nothing for it.
    void blankTextOpensNothing()
    {
        QFETCH(QString, text);
        SmartInputModel model;
        QVERIFY(model.open(QStringLiteral("开会")));
        QSignalSpy changed(&model, &SmartInputModel::changed);
        QVERIFY(!model.open(text));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.title(), QStringLiteral("开会"));
        QVERIFY(!quickadd::eventFor(text, kNow, kSelectedDay));
    }

    void showsWhatWasRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<QString>("repeatText");

        // Dates show month, day and weekday; the year is left out for 2025 dates and shown for the
        // 2027 one below.
        QTest::newRow("time tomorrow") << "明天下午3点 开会"
                                       << "开始时间: 3月11日 周二 15:00"
                                       << "结束时间: 3月11日 周二 16:00"
                                       << "";
        // 10 p.m. to 2 a.m. crosses midnight, so the end lands on the next day, 03-15.
        QTest::newRow("range over midnight") << "周五晚上10点到2点 通宵"
                                             << "开始时间: 3月14日 周五 22:00"
                                             << "结束时间: 3月15日 周六 02:00"
                                             << "";
        QTest::newRow("another year, no time") << "2027年1月3日 续约"
                                               << "开始时间: 2027年1月3日 周日"
                                               << "结束时间: 无"
                                               << "";
        // A repeating text adds only its first occurrence, and for 每周一上午9点 that is Monday 03-17,
        // not today's Monday 03-10.
        QTest::newRow("weekly") << "每周一上午9点 例会"
                                << "开始时间: 3月17日 周一 09:00"
                                << "结束时间: 3月17日 周一 10:00"
                                << "重复: 每周一，先添加第一次";
        // Workdays with no time fall on today, Monday 03-10.
        QTest::newRow("workdays") << "工作日 打卡"
                                  << "开始时间: 3月10日 周一"
                                  << "结束时间: 无"
                                  << "重复: 工作日，先添加第一次";
        // The first 1st of a month after 03-10 is 04-01.
        QTest::newRow("monthly") << "每月1号 交房租"
                                 << "开始时间: 4月1日 周二"
                                 << "结束时间: 无"
                                 << "重复: 每月1日，先添加第一次";
    }

    void showsWhatWasRead()
    {
        QFETCH(QString, text);
        SmartInputModel model;
        QVERIFY(model.open(text));
        QTEST(model.startText(), "startText");
        QTEST(model.endText(), "endText");
        QTEST(model.repeatText(), "repeatText");
    }

    // Before open there is no start, so the start label has nothing after its colon while the end
    // label shows 无.
    void anUnopenedSheetShowsNoTimes()
    {
        SmartInputModel model;
        QCOMPARE(model.startText(), QStringLiteral("开始时间: "));
        QCOMPARE(model.endText(), QStringLiteral("结束时间: 无"));
    }

    // Recognised words form segments of their own, and the text between them keeps its spaces,
    // while the outer spaces belong to no segment.
    void marksTheRecognisedWords()
    {
        SmartInputModel model;
        QVERIFY(model.open(QStringLiteral(" 明天下午3点 开会 紧急 ")));
        const QVariantList expected = {
            QVariantMap{{"text", "明天下午3点"}, {"recognised", true}},
            QVariantMap{{"text", " 开会 "}, {"recognised", false}},
            QVariantMap{{"text", "紧急"}, {"recognised", true}},
        };
        QCOMPARE(model.segments(), expected);
    }

    void pickRange()
    {
        SmartInputModel model;
        QVERIFY(model.open(QStringLiteral("明天下午3点 开会")));
        // The first pickable day is today's midnight, 03-10 00:00, not the sheet's day.
        QCOMPARE(model.firstPickDay(), at(3, 10, 0));
        QCOMPARE(SmartInputModel::lastPickDay(), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
    }

    void picks_data()
    {
        QTest::addColumn<bool>("pickingStart");
        QTest::addColumn<QDateTime>("picked");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");

        // The sheet starts at 03-11 15:00 to 16:00.
        QTest::newRow("start after end pushes end")
            << true << at(3, 12, 9) << at(3, 12, 9) << at(3, 12, 10);
        // A start before or on the end keeps the end; a start past it, as in the row above, moves
        // the end to an hour after the new start, 03-12 10:00.
        QTest::newRow("start before end keeps end")
            << true << at(3, 11, 14) << at(3, 11, 14) << at(3, 11, 16);
        QTest::newRow("start on end keeps end")
            << true << at(3, 11, 16) << at(3, 11, 16) << at(3, 11, 16);
        // An end before the start pulls the start back to an hour before it: end 08:00 gives start
        // 07:00.
        QTest::newRow("end before start pulls start")
            << false << at(3, 11, 8) << at(3, 11, 7) << at(3, 11, 8);
        QTest::newRow("end after start keeps start")
            << false << at(3, 13, 8) << at(3, 11, 15) << at(3, 13, 8);
        // The 45 seconds are dropped, so both values stay on whole minutes.
        QTest::newRow("seconds dropped")
            << true << QDateTime(QDate(2025, 3, 11), QTime(14, 20, 45), Qt::LocalTime)
            << at(3, 11, 14, 20) << at(3, 11, 16);
    }

    void picks()
    {
        QFETCH(bool, pickingStart);
        QFETCH(QDateTime, picked);
        SmartInputModel model;
        QVERIFY(model.open(QStringLiteral("明天下午3点 开会")));
        if (pickingStart)
            model.pickStart(picked);
        else
            model.pickEnd(picked);
        QTEST(model.start(), "start");
        QTEST(model.end(), "end");
    }

    // The sheet opens on 03-11 with no end.
    void picksOnADayWithoutATime_data()
    {
        QTest::addColumn<bool>("pickingStart");
        QTest::addColumn<QDateTime>("picked");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");

        // With no end set, a picked start gets an end an hour later, and a picked end keeps
        // midnight as the start.
        QTest::newRow("a start gives an end an hour later")
            << true << at(3, 11, 9) << at(3, 11, 9) << at(3, 11, 10);
        QTest::newRow("an end keeps the day's start")
            << false << at(3, 11, 18) << at(3, 11, 0) << at(3, 11, 18);
    }

    void picksOnADayWithoutATime()
    {
        QFETCH(bool, pickingStart);
        QFETCH(QDateTime, picked);
        SmartInputModel model;
        QVERIFY(model.open(QStringLiteral("明天 开会")));
        // The end picker opens an hour after the midnight start, at 01:00, though no end is set.
        QCOMPARE(model.endPickInitial(), at(3, 11, 1));
        if (pickingStart)
            model.pickStart(picked);
        else
            model.pickEnd(picked);
        QTEST(model.start(), "start");
        QTEST(model.end(), "end");
    }

    // Confirming a day-only task stores no end, as eventFor does for the same text.
    void confirmingADayWithoutATimeStoresNoEnd()
    {
        SmartInputModel model;
        QVERIFY(model.open(QStringLiteral("明天 开会")));
        PlanEventsNotifier& store = m_app->scope().planEvents();
        QSignalSpy published(&store, &PlanEventsNotifier::stateChanged);
        const QString id = model.confirm();
        // The test waits for the store to publish before looking the id up.
        QVERIFY(published.wait());
        const auto event = store.find(id);
        QVERIFY(event);
        QCOMPARE(event->startTime(), std::optional(at(3, 11, 0)));
        QVERIFY(!event->endTime());
        QCOMPARE(event->endTime(),
                 quickadd::eventFor(QStringLiteral("明天 开会"), kNow, kSelectedDay)->endTime());
    }

    // Edits after open override what was read: the title and place are emptied, important is
    // added, the end is moved, and urgent from 紧急 stays.
    void confirmAddsTheEditedTask()
    {
        SmartInputModel model;
        QVERIFY(model.open(QStringLiteral("明天下午3点 开会 在会议室 紧急")));
        model.setTitle(QString());
        model.setImportant(true);
        model.setLocation(QString());
        model.pickEnd(at(3, 11, 18));

        PlanEventsNotifier& store = m_app->scope().planEvents();
        QSignalSpy published(&store, &PlanEventsNotifier::stateChanged);
        const QString id = model.confirm();
        QVERIFY(published.wait());
        const auto event = store.find(id);
        QVERIFY(event);
        QCOMPARE(event->title(), QString());
        QVERIFY(event->isImportant());
        QVERIFY(event->isUrgent());
        QCOMPARE(event->startTime(), std::optional(at(3, 11, 15)));
        QCOMPARE(event->endTime(), std::optional(at(3, 11, 18)));
        QVERIFY(!event->location()); // an emptied place field stores no place
        QVERIFY(!event->isCompleted() && !event->isHabit() && !event->isCountdown());
        QCOMPARE(event->sortOrder(), 0);
    }

    // The app's "add" request and orvelle-cli add what an unchanged sheet adds.
    void quickAddMatchesTheUnchangedSheet()
    {
        // 后天 from Monday 03-10 is Wednesday 03-12, and 上午10点 gives 10:00.
        const QString text = QStringLiteral("后天 上午10点 面试 在公司");
        SmartInputModel model;
        QVERIFY(model.open(text));
        const auto event = quickadd::eventFor(text, kNow, kSelectedDay);
        QVERIFY(event);
        const PlanEvent sheetEvent = model.values().newEvent();
        QCOMPARE(event->title(), sheetEvent.title());
        QCOMPARE(event->startTime(), std::optional(at(3, 12, 10)));
        QCOMPARE(event->endTime(), sheetEvent.endTime());
        QCOMPARE(event->location(), std::optional(QStringLiteral("公司")));
        // Each side makes its own id, so the two must differ.
        QVERIFY(event->id() != sheetEvent.id());
    }

private:
    // Optional so init can build a fresh app and cleanup destroy it between tests.
    std::optional<ScratchApp> m_app;
};

QTEST_GUILESS_MAIN(TestSmartInputModel)
#include "tst_smart_input_model.moc"
