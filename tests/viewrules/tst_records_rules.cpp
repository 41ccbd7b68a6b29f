/*
 * Checks the rules behind the records views, using plan events set in local time in 2025. It
 * covers how completed tasks and habit check-ins are grouped into days, and checks that the lazy
 * CompletedIndex yields the same rows as that whole-list grouping. It also covers habit check-in
 * dates, the check-in calendar and labels, the edit dialog states for habits and countdowns, and
 * countdown texts and colours. The helpers in the anonymous namespace build events and turn
 * entries into strings, so each case compares plain lists. Most cases measure time against the
 * fixed kNow, and each data-driven slot gets its rows from a slot of the same name ending in
 * _data.
 */
#include "viewrules/completed_index.h"
#include "viewrules/completed_tasks_rules.h"
#include "viewrules/countdown_rules.h"
#include "viewrules/habit_streaks_rules.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Every case shares the year 2025, so at(3, 10) is the midnight that starts 10 March.
QDateTime at(int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Builds a habit marked important, with a fixed title and the given check-in list in the given
// order. Start and end stay absent unless passed.
PlanEvent habit(QList<QDateTime> dates, std::optional<QDateTime> start = std::nullopt,
                std::optional<QDateTime> end = std::nullopt)
{
    return PlanEvent({.title = QStringLiteral("背单词"),
                      .startTime = start,
                      .endTime = end,
                      .isImportant = true,
                      .isHabit = true,
                      .streakDates = std::move(dates)});
}

// The important and urgent flags choose the quadrant. The optional end lets an entry's suffix show
// a time range.
PlanEvent doneTask(const QString& title, std::optional<QDateTime> start, bool important,
                   bool urgent, std::optional<QDateTime> end = std::nullopt)
{
    return PlanEvent({.title = title,
                      .startTime = start,
                      .endTime = end,
                      .isImportant = important,
                      .isUrgent = urgent,
                      .isCompleted = true});
}

// Joins each title with the rule's suffix, so a single list comparison checks both the order of
// the entries and the suffix format.
QStringList titles(const records::CompletedDay& day)
{
    QStringList out;
    for (const auto& entry : day.entries)
        out.append(entry.event.title() + records::entrySuffix(entry));
    return out;
}

// Set at 14:30 on 10 March, so any case that expects today expects 10 March.
const QDateTime kNow = at(3, 10, 14, 30);

// Tasks crowded on a few days with clashing times and every quadrant, some open or untimed,
// and habits checked in on the same days, some twice, one of them ended.
QList<PlanEvent> variedPlan()
{
    // The fixed seed builds the same plan on every run, so a failing batch size can be reproduced.
    QRandomGenerator random(20);
    QList<PlanEvent> events;
    for (int i = 0; i < 300; ++i) {
        // A roll of 0 leaves the task without a start (one in ten). Rolls 0 to 7 mark it
        // completed, so rolls 8 and 9 leave it open.
        const int roll = random.bounded(10);
        std::optional<QDateTime> start;
        if (roll > 0)
            start = at(3, 1 + random.bounded(10), 8 + random.bounded(3), 15 * random.bounded(2));
        events.append(PlanEvent({.id = QString::number(i),
                                 .title = QString::number(i),
                                 .startTime = start,
                                 .isImportant = random.bounded(2) == 1,
                                 .isUrgent = random.bounded(2) == 1,
                                 .isCompleted = roll < 8}));
    }
    // Six habits, each with twelve check-ins drawn from the same ten days at 00:00 or 09:00, so
    // repeated days are likely. Even-numbered habits are urgent, and habit5 is completed.
    for (int h = 0; h < 6; ++h) {
        QList<QDateTime> dates;
        for (int k = 0; k < 12; ++k)
            dates.append(at(3, 1 + random.bounded(10), random.bounded(2) * 9));
        events.append(PlanEvent({.id = QStringLiteral("habit%1").arg(h),
                                 .title = QStringLiteral("habit"),
                                 .startTime = at(2, 1, 8),
                                 .isImportant = true,
                                 .isUrgent = h % 2 == 0,
                                 .isCompleted = h == 5,
                                 .isHabit = true,
                                 .streakDates = dates}));
    }
    return events;
}

// The key joins the id, the check-in in ISO form, and the day heading. A plain task gives the text
// of a null QDateTime, so equal keys mean the same row under the same day.
QString described(const records::CompletedEntry& entry, const QDateTime& day)
{
    return entry.event.id() + u'|' + entry.checkinDate.value_or(QDateTime()).toString(Qt::ISODate) +
           u'|' + records::dayHeading(day);
}

} // namespace

// Each private slot is a test case, and a slot whose name ends in _data supplies the rows for the
// slot of the same name without it.
class TestRecordsRules : public QObject
{
    Q_OBJECT
private slots:
    // The lazy index hands out, batch by batch and in whole days, the whole-list rule's rows.
    void completedIndexMatchesTheWholeList_data()
    {
        // The batch is the number of rows requested per step of the lazy ordering.
        QTest::addColumn<int>("batch");
        QTest::newRow("a row at a time") << 1;
        QTest::newRow("a few days at a time") << 40;
        // This is far above the row count, so one step orders everything.
        QTest::newRow("all at once") << 100000;
    }

    void completedIndexMatchesTheWholeList()
    {
        QFETCH(int, batch);
        const QList<PlanEvent> events = variedPlan();
        QStringList whole;
        // This is the reference: the whole-list grouping flattened into keys, in display order.
        for (const records::CompletedDay& day : records::completedDays(events, kNow)) {
            for (const records::CompletedEntry& entry : day.entries)
                whole.append(described(entry, day.day));
        }

        // The size is known before any ordering is done, and ordered() counts the rows already
        // placed, starting from zero.
        records::CompletedIndex index(events, kNow);
        QCOMPARE(index.size(), whole.size());
        QCOMPARE(index.ordered(), 0);
        while (index.ordered() < index.size()) {
            // The requested count is rounded to a day boundary. The checks require progress on
            // every step, even with batch 1, and a cut that never splits a day.
            const qsizetype end = index.wholeDaysUpTo(index.ordered() + batch);
            QVERIFY(end > index.ordered());
            // When end equals size, the condition stops there, so day(end) is never read one past
            // the last row.
            QVERIFY(end == index.size() || index.day(end) != index.day(end - 1));
            index.orderUpTo(end);
            QCOMPARE(index.ordered(), end);
        }
        QStringList lazy;
        for (qsizetype i = 0; i < index.size(); ++i)
            lazy.append(described(index.entry(i), index.day(i)));
        // The rows and their order must match whatever the batch size.
        QCOMPARE(lazy, whole);
    }

    void completedDaysGroupNewestFirstAndOrderByQuadrantThenTime()
    {
        // The habit is completed and then made urgent, which puts its check-ins in the
        // important-and-urgent quadrant.
        PlanEvent checkedHabit = habit({at(3, 8), at(3, 10)}).copyWith({.isCompleted = true});
        checkedHabit = checkedHabit.copyWith({.isUrgent = true}); // important and urgent
        const QList<PlanEvent> events{
            doneTask("晚", at(3, 10, 18), false, false),
            doneTask("早", at(3, 10, 9), false, false, at(3, 10, 10, 15)),
            doneTask("无时间", std::nullopt, false, false),
            PlanEvent({.title = "未完成", .startTime = at(3, 10, 8)}),
            checkedHabit,
            doneTask("前天", at(3, 8, 7), true, false),
        };
        // Two days are expected: 10 March, which also holds the task without a start, and 8 March.
        // The open task is left out.
        const auto days = records::completedDays(events, kNow);
        QCOMPARE(days.size(), 2);
        QCOMPARE(records::dayHeading(days[0].day), QStringLiteral("2025年03月10日"));
        // The habit itself is completed but only its check-ins are listed; the check-in of the
        // urgent quadrant comes first whatever its time; a task without start sits at midnight.
        QCOMPARE(titles(days[0]), (QStringList{"背单词  (打卡)", "无时间",
                                               "早  (03-10 09:00 - 10:15)", "晚  (03-10 18:00)"}));
        // On 8 March the urgent check-in again comes before the important but not urgent task,
        // even though the task has a time.
        QCOMPARE(titles(days[1]), (QStringList{"背单词  (打卡)", "前天  (03-08 07:00)"}));
        // The stripe colour follows the quadrant, so the urgent check-in and the plain task
        // without a start get different values.
        QCOMPARE(records::stripeColor(days[0].entries[0].event), 0xFFF44336u);
        QCOMPARE(records::stripeColor(days[0].entries[1].event), 0xFF9E9E9Eu);
    }

    void taskWithoutStartFollowsToday()
    {
        const QList<PlanEvent> events{doneTask("无时间", std::nullopt, true, true)};
        // A task without a start follows the given now, so at 00:00:01 on 11 March it moves to
        // that day.
        QCOMPARE(records::completedDays(events, kNow)[0].day, at(3, 10));
        QCOMPARE(records::completedDays(events, at(3, 11, 0, 1))[0].day, at(3, 11));
        // A habit with no check-ins produces no day at all.
        QVERIFY(records::completedDays({habit({})}, kNow).isEmpty());
    }

    void checkInSortsAndDropsRepeatedDays()
    {
        // Appended out of order from the board, with a repeated day at another time.
        const PlanEvent h = habit({at(3, 5), at(3, 3), at(3, 4), at(3, 3, 15)});
        // Checking in at 09:00 on 6 March adds that day. The result is sorted with one midnight
        // per day, and 3 March at 15:00 is folded into 3 March.
        const auto dates = records::checkedInDates(h, at(3, 6, 9));
        QVERIFY(dates);
        QCOMPARE(*dates, (QList<QDateTime>{at(3, 3), at(3, 4), at(3, 5), at(3, 6)}));

        // A check-in already made on the same day is refused, even when it is later than now.
        QVERIFY(!records::checkedInDates(habit({at(3, 6, 12)}), at(3, 6, 9)));
        // Only the date is compared, so 23:59 still counts as today but the next midnight does
        // not.
        QVERIFY(records::isCheckedToday(habit({at(3, 6)}), at(3, 6, 23, 59)));
        QVERIFY(!records::isCheckedToday(habit({at(3, 6)}), at(3, 7)));

        const PlanEvent fresh(
            {.title = "新", .isImportant = true, .isHabit = true}); // streakDates null
        // A null check-in list counts as zero, and a first check-in gives a list holding only
        // today.
        QCOMPARE(records::checkInCount(fresh), 0);
        QCOMPARE(*records::checkedInDates(fresh, at(3, 6, 9)), QList<QDateTime>{at(3, 6)});
    }

    void latestLabelsFollowListOrder()
    {
        QList<QDateTime> dates;
        for (int d = 1; d <= 7; ++d)
            dates.append(at(3, d));
        dates.swapItemsAt(5, 6); // list order, not date order, decides
        const PlanEvent h = habit(dates);
        QCOMPARE(records::checkInCount(h), 7);
        // The last five entries in reverse list order: the list ends 5, 4, 3 counted back from 6
        // and 7 swapped, so it reads 03-06, 03-07, 03-05, 03-04, 03-03.
        QCOMPARE(records::latestLabels(h),
                 (QStringList{"03-06", "03-07", "03-05", "03-04", "03-03"}));
        // A habit with no check-ins has no labels.
        QVERIFY(records::latestLabels(habit({})).isEmpty());
    }

    void calendarCoversTwelveWeeksEndingToday()
    {
        // The dates are today, yesterday, a date in the year before, 83 days ago and 84 days ago.
        // Only three of them fall inside the window.
        const PlanEvent h = habit({at(3, 10), at(3, 9), at(12, 16).addYears(-1),
                                   at(3, 10).addDays(-83), at(3, 10).addDays(-84)});
        const QList<bool> cells = records::checkInCalendar(h, kNow);
        // The 84 cells run oldest first: index 0 is 83 days back and index 83 is today, so the
        // date 84 days back falls outside.
        QCOMPARE(cells.size(), 84);
        QCOMPARE(cells.count(true), 3);
        QVERIFY(cells[0]);  // 83 days ago
        QVERIFY(cells[82]); // yesterday
        QVERIFY(cells[83]); // today
    }

    void newHabitKeepsTheNameAsTyped()
    {
        // A null name is refused, but whitespace is kept exactly as typed.
        QVERIFY(!records::newHabit(QString(), kNow));
        const auto h = records::newHabit(QStringLiteral("  "), kNow);
        QVERIFY(h);
        QCOMPARE(h->title(), QStringLiteral("  "));
        // The start is midnight of today. A new habit is important, not urgent and not completed,
        // and its check-in list is present but empty.
        QCOMPARE(h->startTime(), std::optional(at(3, 10)));
        QVERIFY(h->isHabit() && h->isImportant() && !h->isUrgent() && !h->isCompleted());
        QCOMPARE(h->streakDates(), std::optional(QList<QDateTime>{}));
    }

    void habitEditPicks()
    {
        // Start 09:00 with the end at 08:00 today moves the end to 10:00.
        records::HabitEditState moved(habit({}, at(3, 1, 7), at(3, 10, 8)));
        // Only the picked time is used. The start lands on today, the 08:00 end then lies before
        // 09:00, and the end is moved to one hour after the start.
        moved.pickStart(at(1, 1, 9), kNow);
        QCOMPARE(moved.startText(), QStringLiteral("开始: 09:00"));
        QCOMPARE(moved.endText(), QStringLiteral("结束: 10:00"));
        // An end before the start is accepted as picked.
        moved.pickEnd(at(1, 1, 6, 30), kNow);
        QCOMPARE(moved.endText(), QStringLiteral("结束: 06:30"));

        // A stored end on the habit's first day lies before any start picked today.
        records::HabitEditState earlier(habit({}, at(3, 1, 7), at(3, 1, 23)));
        // The start becomes 06:00 today, which is after the stored 23:00 on 1 March, so the end
        // becomes 07:00, one hour after the start.
        earlier.pickStart(at(1, 1, 6), kNow);
        QCOMPARE(earlier.endText(), QStringLiteral("结束: 07:00"));

        records::HabitEditState none(habit({}));
        QCOMPARE(none.startText(), QStringLiteral("默认开始时间"));
        QCOMPARE(none.endText(), QStringLiteral("默认结束时间"));
        // With no stored start, the start picker opens at now.
        QCOMPARE(none.startPickInitial(kNow), kNow);
    }

    void habitEditSavesOnTheFirstDay()
    {
        // The stored start is on 1 March, and the picked times are saved onto that day rather than
        // onto today.
        records::HabitEditState state(habit({at(3, 2)}, at(3, 1, 7), at(3, 1, 8)));
        state.pickStart(at(1, 1, 20), kNow);
        state.pickEnd(at(1, 1, 21, 15), kNow);
        state.title = QStringLiteral("跑步");
        const auto saved = state.saved(kNow);
        QVERIFY(saved);
        QCOMPARE(saved->title(), QStringLiteral("跑步"));
        QCOMPARE(saved->startTime(), std::optional(at(3, 1, 20)));
        QCOMPARE(saved->endTime(), std::optional(at(3, 1, 21, 15)));
        // Check-ins carry over unchanged. Only the title and the times are replaced.
        QCOMPARE(saved->streakDates(), std::optional(QList<QDateTime>{at(3, 2)}));

        // Without a stored start the base day is today.
        records::HabitEditState noStart(habit({}));
        noStart.pickStart(at(1, 1, 6), kNow);
        QCOMPARE(noStart.saved(kNow)->startTime(), std::optional(at(3, 10, 6)));

        state.title.clear();
        // An empty title refuses the save.
        QVERIFY(!state.saved(kNow));
    }

    void timeLeft_data()
    {
        // Each row holds the seconds from kNow to the deadline, the expected text, and the card
        // and text colours as ARGB values.
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("card");
        QTest::addColumn<quint32>("textColor");
        // Text rounds down within each unit: minutes under an hour, hours under a day, then days.
        // The card colour steps at 1, 3 and 11 days, and the text colour steps at 2 days.
        constexpr qint64 m = 60, h = 3600, d = 86400;
        QTest::newRow("30 min 59 s") << 30 * m + 59 << "30 分钟" << 0xFFFFCDD2u << 0xFFD32F2Fu;
        QTest::newRow("exactly now") << qint64(0) << "0 分钟" << 0xFFFFCDD2u << 0xFFD32F2Fu;
        QTest::newRow("59 s") << qint64(59) << "0 分钟" << 0xFFFFCDD2u << 0xFFD32F2Fu;
        QTest::newRow("1 h") << h << "1 小时" << 0xFFFFCDD2u << 0xFFD32F2Fu;
        QTest::newRow("23 h 59 min") << d - m << "23 小时" << 0xFFFFCDD2u << 0xFFD32F2Fu;
        QTest::newRow("1 d") << d << "1 天" << 0xFFFFF9C4u << 0xFFD32F2Fu;
        QTest::newRow("1 d 23 h") << d + 23 * h << "1 天" << 0xFFFFF9C4u << 0xFFD32F2Fu;
        QTest::newRow("2 d") << 2 * d << "2 天" << 0xFFFFF9C4u << 0xDD000000u;
        QTest::newRow("3 d") << 3 * d << "3 天" << 0xFFBBDEFBu << 0xDD000000u;
        QTest::newRow("10 d 23 h") << 10 * d + 23 * h << "10 天" << 0xFFBBDEFBu << 0xDD000000u;
        QTest::newRow("11 d") << 11 * d << "11 天" << 0xFFEEEEEEu << 0xDD000000u;
        // Any negative amount counts as overdue, even one second. It shows hours below a day and
        // days after that, so 25 hours gives one day.
        QTest::newRow("1 s overdue") << qint64(-1) << "已过期 0 小时" << 0xFFBDBDBDu << 0x8A000000u;
        QTest::newRow("30 min overdue") << -30 * m << "已过期 0 小时" << 0xFFBDBDBDu << 0x8A000000u;
        QTest::newRow("23 h overdue") << -23 * h << "已过期 23 小时" << 0xFFBDBDBDu << 0x8A000000u;
        QTest::newRow("25 h overdue") << -25 * h << "已过期 1 天" << 0xFFBDBDBDu << 0x8A000000u;
    }

    void timeLeft()
    {
        QFETCH(qint64, secondsLeft);
        QFETCH(QString, text);
        QFETCH(quint32, card);
        QFETCH(quint32, textColor);
        // The deadline is kNow moved by the row's seconds, negative for overdue rows.
        const QDateTime deadline = kNow.addSecs(secondsLeft);
        QCOMPARE(records::timeLeftText(deadline, kNow), text);
        const records::CountdownColors colors = records::countdownColors(deadline, kNow);
        QCOMPARE(colors.card, card);
        QCOMPARE(colors.text, textColor);
    }

    void countdownsSortByDeadline()
    {
        // Only countdowns are kept. The passed deadline is expected first, the undated countdown
        // next and the May deadline last.
        const QList<PlanEvent> events{
            PlanEvent({.title = "晚", .isCountdown = true, .deadline = at(5, 1)}),
            PlanEvent({.title = "任务", .startTime = at(1, 1)}),
            PlanEvent({.title = "无期限", .isCountdown = true}),
            PlanEvent(
                {.title = "过期", .isCompleted = true, .isCountdown = true, .deadline = at(3, 1)}),
        };
        QStringList order;
        for (const PlanEvent& c : records::sortedCountdowns(events, kNow))
            order.append(c.title());
        QCOMPARE(order, (QStringList{"过期", "无期限", "晚"}));
    }

    void countdownAddDialog()
    {
        // A default-built state is adding, not editing.
        records::CountdownDialogState add;
        QVERIFY(!add.editing());
        QCOMPARE(add.deadlineText(), QStringLiteral("选择截止时间"));
        // Adding allows days from today to 1 January 2030, and the picker opens at midnight
        // tomorrow.
        QCOMPARE(add.firstPickDay(kNow), at(3, 10));
        QCOMPARE(add.lastPickDay(), QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(add.pickInitial(kNow), at(3, 11)); // tomorrow, time picker at 00:00
        QCOMPARE(add.refusalText(), QStringLiteral("请输入名称并选择截止日期"));

        add.title = QStringLiteral("期末考试");
        QVERIFY(!add.saved()); // no deadline yet
        // Seconds are dropped, so 09:30:42 is stored as 09:30.
        add.pick(at(6, 20, 9, 30, 42));
        QCOMPARE(add.deadlineText(), QStringLiteral("截止: 2025-06-20 09:30"));
        const auto saved = add.saved();
        QVERIFY(saved);
        // A saved countdown is important and not urgent, and it has neither start nor end.
        QVERIFY(saved->isCountdown() && saved->isImportant() && !saved->isUrgent());
        QCOMPARE(saved->deadline(), std::optional(at(6, 20, 9, 30)));
        QVERIFY(!saved->startTime() && !saved->endTime());
        add.title.clear();
        QVERIFY(!add.saved());
    }

    void countdownEditDialog()
    {
        const PlanEvent stored({.title = "交报告",
                                .isImportant = true,
                                .isCountdown = true,
                                .deadline = at(4, 2, 18, 45)});
        records::CountdownDialogState edit(stored);
        QVERIFY(edit.editing());
        QCOMPARE(edit.title, QStringLiteral("交报告"));
        // Editing moves the first pickable day back to 1 January 2020 and opens the picker at the
        // stored deadline.
        QCOMPARE(edit.firstPickDay(kNow), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(edit.pickInitial(kNow), at(4, 2, 18, 45));
        QCOMPARE(edit.refusalText(), QStringLiteral("请输入名称并选择截止时间"));
        // A one-space title is accepted, and the save keeps the stored id and deadline.
        edit.title = QStringLiteral(" ");
        const auto saved = edit.saved();
        QVERIFY(saved);
        QCOMPARE(saved->id(), stored.id());
        QCOMPARE(saved->title(), QStringLiteral(" "));
        QCOMPARE(saved->deadline(), stored.deadline());

        // An edited countdown with no deadline opens the picker at tomorrow and refuses to save.
        records::CountdownDialogState undated(PlanEvent({.title = "x", .isCountdown = true}));
        QCOMPARE(undated.pickInitial(kNow), at(3, 11));
        QVERIFY(!undated.saved());
    }
};

// No widgets are created, so a core application is enough.
QTEST_GUILESS_MAIN(TestRecordsRules)
#include "tst_records_rules.moc"
