/*
 * Tests the timeline view rules: how an event becomes a card on a given day, which events a day
 * shows and in what order, how dropping an event on an hour moves it, how overlapping cards split
 * into lanes with overflow badges, and when a placement reaches a range of hours. Card rows use 80
 * px per hour on a 1920 px day, and check which detail text fits the card's height. Small builders
 * in the anonymous namespace make events in March 2025 measured against kToday, and each
 * data-driven slot fetches the columns its _data twin adds. The lane tests feed placements in
 * minutes directly, with two "HH:mm" helpers converting both ways.
 */
#include "support/event_ids.h"
#include "viewrules/timeline_rules.h"

#include <QTest>

using namespace timeline;

namespace {

// Builds a local-time moment in 2025 so rows can name a date by month and day alone; hour and
// minute default to midnight.
QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime);
}

// S and T are the same day unless a row says otherwise.
const QDateTime kToday = at(3, 10);

// Plain task whose title repeats its id; leaving out the end gives an event with no end time,
// which the rows show drawn one hour tall.
PlanEvent task(const QString& id, const QDateTime& start, std::optional<QDateTime> end = {})
{
    return PlanEvent({.id = id, .title = id, .startTime = start, .endTime = end});
}

PlanEvent habit(const QDateTime& start, const QDateTime& end)
{
    return PlanEvent(
        {.id = "habit", .title = "habit", .startTime = start, .endTime = end, .isHabit = true});
}

// Countdown with a fixed deadline of 12-31 18:00; the rows show that with no start and no plan it
// is drawn at the deadline's hour.
PlanEvent countdown(std::optional<HabitExceptions> plans = {}, std::optional<QDateTime> start = {})
{
    return PlanEvent({.id = "countdown",
                      .title = "countdown",
                      .startTime = start,
                      .habitExceptions = plans,
                      .isCountdown = true,
                      .deadline = at(12, 31, 18)});
}

// Holds a single plan under the given key; the rows key it by kToday's date, "2025-03-10", so it
// applies on the day drawn.
HabitExceptions planOn(const QString& key, std::optional<QDateTime> start,
                       std::optional<QDateTime> end)
{
    HabitExceptions plans;
    plans.set(key, {start, end});
    return plans;
}

} // namespace

// Registration lets QTest columns and QFETCH carry PlanEvent values.
Q_DECLARE_METATYPE(PlanEvent)

class TestTimelineRules : public QObject
{
    Q_OBJECT

private slots:
    void cardOnDay_data();
    void cardOnDay();
    void shownEventsAndOrder();
    void doneHabitStaysShown();
    void countdownOnlyFromTodayToDeadline_data();
    void countdownOnlyFromTodayToDeadline();
    void dropMovesByDuration_data();
    void dropMovesByDuration();
    void overlappingCardsShareLanes_data();
    void overlappingCardsShareLanes();
    void cardReachesHours_data();
    void cardReachesHours();
};

void TestTimelineRules::cardOnDay_data()
{
    QTest::addColumn<PlanEvent>("event");
    QTest::addColumn<QDateTime>("day");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<QString>("detail"); // null: no detail line

    const QDateTime s = kToday;
    // At 80 px per hour, 09:30 gives a top of 9.5 × 80 = 760 and 90 minutes a height of 120.
    QTest::newRow("task 09:30-11:00") << task("t", at(3, 10, 9, 30), at(3, 10, 11)) << s << 760.0
                                      << 120.0 << QStringLiteral("09:30 - 11:00");
    // 20 minutes is 80 / 3 ≈ 26.7 px, under the 40 px a detail line needs, so only the title is
    // drawn.
    QTest::newRow("20 minutes: title only")
        << task("t", at(3, 10, 9), at(3, 10, 9, 20)) << s << 720.0 << 80.0 / 3 << QString();
    // One hour from 23:30 ends at 1880 + 80 = 1960, past the 1920 px day; this card is not cut at
    // midnight.
    QTest::newRow("no end at 23:30 runs past midnight")
        << task("t", at(3, 10, 23, 30)) << s << 1880.0 << 80.0 << QStringLiteral("23:30");
    // From 22:00 the top is 1760 and the part before midnight is 160 px; the next row draws
    // 00:00–02:00 from 0, and both show the full span as detail.
    QTest::newRow("overnight task, first day")
        << task("t", at(3, 10, 22), at(3, 11, 2)) << s << 1760.0 << 160.0
        << QStringLiteral("22:00 - 02:00");
    QTest::newRow("overnight task, second day")
        << task("t", at(3, 10, 22), at(3, 11, 2)) << at(3, 11) << 0.0 << 160.0
        << QStringLiteral("22:00 - 02:00");
    // Starting the day before and ending the day after, the card covers all 24 × 80 = 1920 px.
    QTest::newRow("middle day of a long task fills the day")
        << task("t", at(3, 9, 22), at(3, 11, 2)) << s << 0.0 << 1920.0
        << QStringLiteral("22:00 - 02:00");
    // A habit dated 03-03 is drawn on 03-10 at its own time of day; 30 minutes give exactly 40 px,
    // the smallest height with a detail.
    QTest::newRow("habit of a week ago, 40 px shows detail")
        << habit(at(3, 3, 7), at(3, 3, 7, 30)) << s << 560.0 << 40.0
        << QStringLiteral("07:00 - 07:30");
    // Unlike the endless task above, this habit is cut at midnight: 23:00 to 24:00 is 80 px.
    QTest::newRow("overnight habit ends at midnight")
        << habit(at(3, 3, 23), at(3, 4, 1)) << s << 1840.0 << 80.0
        << QStringLiteral("23:00 - 01:00");
    // Without a plan the card sits at the deadline's hour, 18 × 80 = 1440, one hour tall, with a
    // two-line detail.
    QTest::newRow("countdown without a plan: deadline's hour")
        << countdown() << s << 1440.0 << 80.0
        << QStringLiteral("截止 12-31 18:00\n今日计划: 18:00 - 19:00");
    // Below 64 px a countdown keeps only the first line of its detail.
    QTest::newRow("countdown with a 40 px plan: compact")
        << countdown(planOn("2025-03-10", at(3, 10, 8), at(3, 10, 8, 30))) << s << 640.0 << 40.0
        << QStringLiteral("截止 12-31 18:00");
    QTest::newRow("countdown plan without end: one hour, unplanned")
        << countdown(planOn("2025-03-10", at(3, 10, 9), std::nullopt)) << s << 720.0 << 80.0
        << QStringLiteral("截止 12-31 18:00\n今日计划: 未安排");
    QTest::newRow("countdown plan without times and no start: from 00:00")
        << countdown(planOn("2025-03-10", std::nullopt, std::nullopt)) << s << 0.0 << 80.0
        << QStringLiteral("截止 12-31 18:00\n今日计划: 未安排");
    // An empty or backward span is raised to a 24 px minimum, too short for a detail.
    QTest::newRow("end before start: minimum height")
        << task("t", at(3, 10, 10), at(3, 10, 9)) << s << 800.0 << 24.0 << QString();
    QTest::newRow("start equals end: minimum height")
        << task("t", at(3, 10, 10), at(3, 10, 10)) << s << 800.0 << 24.0 << QString();

    // At and just below each threshold, at times whose fractional hours do not subtract
    // exactly (8.2 - 7.7 and 6.8 - 6.0 fall short of 0.5 and 0.8).
    QTest::newRow("30 minutes from 07:42: exactly 40 px, detail")
        << task("t", at(3, 10, 7, 42), at(3, 10, 8, 12)) << s << 616.0 << 40.0
        << QStringLiteral("07:42 - 08:12");
    // From 07:42 the top is 7.7 × 80 = 616; 29 minutes give 116 / 3 ≈ 38.7 px, just under 40.
    QTest::newRow("29 minutes from 07:42: title only")
        << task("t", at(3, 10, 7, 42), at(3, 10, 8, 11)) << s << 616.0 << 116.0 / 3 << QString();
    // 48 minutes is 64 px, the smallest height with the full two-line countdown detail; 47 minutes
    // gives 188 / 3 ≈ 62.7.
    QTest::newRow("countdown plan of 48 minutes: exactly 64 px, full")
        << countdown(planOn("2025-03-10", at(3, 10, 6), at(3, 10, 6, 48))) << s << 480.0 << 64.0
        << QStringLiteral("截止 12-31 18:00\n今日计划: 06:00 - 06:48");
    QTest::newRow("countdown plan of 47 minutes: compact")
        << countdown(planOn("2025-03-10", at(3, 10, 6), at(3, 10, 6, 47))) << s << 480.0
        << 188.0 / 3 << QStringLiteral("截止 12-31 18:00");
    // 40 px is enough for a task's detail but leaves a countdown compact.
    QTest::newRow("countdown plan of 30 minutes from 07:42: exactly 40 px, compact")
        << countdown(planOn("2025-03-10", at(3, 10, 7, 42), at(3, 10, 8, 12))) << s << 616.0 << 40.0
        << QStringLiteral("截止 12-31 18:00");
    // 07:42:59–08:12:01 is treated as 07:42–08:12: top 616, height 40.
    QTest::newRow("seconds do not count")
        << task("t", QDateTime(QDate(2025, 3, 10), QTime(7, 42, 59)),
                QDateTime(QDate(2025, 3, 10), QTime(8, 12, 1)))
        << s << 616.0 << 40.0 << QStringLiteral("07:42 - 08:12");
}

void TestTimelineRules::cardOnDay()
{
    QFETCH(PlanEvent, event);
    QFETCH(QDateTime, day);
    QFETCH(qreal, top);
    QFETCH(qreal, height);
    QFETCH(QString, detail);

    // The day drawn and today are passed apart, so one event can be checked on days other than
    // today.
    const QList<Card> drawn = cards({event}, day, kToday);
    QCOMPARE(drawn.size(), 1);
    QCOMPARE(drawn[0].place.top(), top);
    // Heights such as 80 / 3 are inexact in floating point, so height gets a 0.01 tolerance while
    // tops are compared exactly.
    QVERIFY2(qAbs(drawn[0].place.height() - height) < 0.01,
             qPrintable(QString::number(drawn[0].place.height())));
    // A detail must be absent exactly when the row gives a null string; an empty non-null string
    // would still expect one.
    QCOMPARE(drawn[0].detail.has_value(), !detail.isNull());
    if (!detail.isNull())
        QCOMPARE(*drawn[0].detail, detail);
}

void TestTimelineRules::shownEventsAndOrder()
{
    const QDateTime s = kToday;
    // The completed task, the event without a start, the countdown without a deadline, the
    // completed habit and tomorrow's task are left out; the rest are ordered by time on the day,
    // the task from yesterday evening counting from 00:00 and the countdown at its 05:00 deadline.
    const QList<PlanEvent> events = {
        task("late", at(3, 10, 15)),
        PlanEvent(
            {.id = "completed", .title = "c", .startTime = at(3, 10, 8), .isCompleted = true}),
        PlanEvent({.id = "no start", .title = "n"}),
        PlanEvent({.id = "countdown without deadline", .title = "c", .isCountdown = true}),
        task("yesterday evening", at(3, 9, 22), at(3, 10, 1)),
        PlanEvent({.id = "completed habit",
                   .title = "h",
                   .startTime = at(3, 1, 7),
                   .isCompleted = true,
                   .isHabit = true}),
        task("tomorrow", at(3, 11, 9)),
        PlanEvent({.id = "deadline 03-10 05:00",
                   .title = "d",
                   .isCountdown = true,
                   .deadline = at(3, 10, 5)}),
        task("early", at(3, 10, 1)),
    };
    QCOMPARE(ids(shownEvents(events, s, kToday)),
             QStringList({"yesterday evening", "early", "deadline 03-10 05:00", "late"}));
}

void TestTimelineRules::doneHabitStaysShown()
{
    // Checked in today by putting today's date in streakDates.
    const PlanEvent checkedIn =
        habit(at(3, 3, 7), at(3, 3, 7, 30)).copyWith({.streakDates = QList{at(3, 10)}});
    const QList<Card> today = cards({checkedIn}, kToday, kToday);
    QCOMPARE(today.size(), 1);
    QVERIFY(today[0].done);
    // On 03-11 the habit is still drawn but not done, since the streak holds only 03-10.
    const QList<Card> tomorrow = cards({checkedIn}, at(3, 11), kToday);
    QCOMPARE(tomorrow.size(), 1);
    QVERIFY(!tomorrow[0].done);
    // 03-02 comes before the habit's first day, 03-03, so no card is drawn.
    QVERIFY(cards({checkedIn}, at(3, 2), kToday).isEmpty());
}

void TestTimelineRules::countdownOnlyFromTodayToDeadline_data()
{
    QTest::addColumn<QDateTime>("day");
    QTest::addColumn<bool>("shown");
    // A countdown with no start shows from today through its deadline day inclusive; 03-09 is
    // before today and 2026-01-01 after the deadline.
    QTest::newRow("yesterday") << at(3, 9) << false;
    QTest::newRow("today") << kToday << true;
    QTest::newRow("deadline day") << at(12, 31) << true;
    QTest::newRow("after deadline") << QDateTime(QDate(2026, 1, 1), QTime(0, 0)) << false;
}

void TestTimelineRules::countdownOnlyFromTodayToDeadline()
{
    QFETCH(QDateTime, day);
    QFETCH(bool, shown);
    QCOMPARE(shownEvents({countdown()}, day, kToday).size(), shown ? 1 : 0);
}

void TestTimelineRules::dropMovesByDuration_data()
{
    QTest::addColumn<PlanEvent>("event");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");

    // Each row gives where the event lands when dropped at 14:00 on kToday, keeping its duration:
    // 90 minutes ends at 15:30.
    QTest::newRow("90 minutes kept")
        << task("t", at(3, 1, 9), at(3, 1, 10, 30)) << at(3, 10, 14) << at(3, 10, 15, 30);
    QTest::newRow("no end: one hour") << task("t", at(3, 1, 9)) << at(3, 10, 14) << at(3, 10, 15);
    QTest::newRow("no times: one hour") << countdown() << at(3, 10, 14) << at(3, 10, 15);
    // 22:00 to 02:00 next day is four hours, so the moved event runs 14:00–18:00.
    QTest::newRow("overnight into next day")
        << task("t", at(3, 1, 22), at(3, 2, 2)) << at(3, 10, 14) << at(3, 10, 18);
}

void TestTimelineRules::dropMovesByDuration()
{
    QFETCH(PlanEvent, event);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);

    // Location and a plan are set so the checks below show that a move changes only the times.
    const PlanEvent planned =
        event.copyWith({.location = QStringLiteral("room"),
                        .habitExceptions = planOn("2025-03-10", at(3, 10, 8), at(3, 10, 9))});
    const PlanEvent moved = movedToHour(planned, kToday, 14);
    QCOMPARE(moved.id(), planned.id());
    QCOMPARE(moved.startTime(), std::optional(start));
    QCOMPARE(moved.endTime(), std::optional(end));
    QCOMPARE(moved.location(), planned.location());
    QCOMPARE(moved.habitExceptions(), planned.habitExceptions());
    QCOMPARE(moved.deadline(), planned.deadline());
}

namespace {

// Parses the two-digit "HH:mm" form the rows use into minutes after midnight, e.g. "09:30" gives
// 570.
int minutes(QStringView hhmm)
{
    return hhmm.left(2).toInt() * kMinutesPerHour + hhmm.mid(3, 2).toInt();
}

// Inverse of minutes(); QTime wraps at midnight, so 1440 prints as "00:00".
QString hhmm(int minutes)
{
    return QTime(0, 0).addSecs(minutes * 60).toString(QStringLiteral("HH:mm"));
}

} // namespace

void TestTimelineRules::overlappingCardsShareLanes_data()
{
    // Each card "HH:mm-HH:mm" in drawing order, its id its index; what becomes of each ("lane/
    // lanes", or "+" when a badge counts it) and the badges ("HH:mm-HH:mm ids").
    QTest::addColumn<QStringList>("spans");
    QTest::addColumn<QStringList>("lanes");
    QTest::addColumn<QStringList>("overflows");

    QTest::newRow("alone") << QStringList{"09:00-10:00"} << QStringList{"0/1"} << QStringList{};
    // An end at 10:00 and a start at 10:00 share no minute, so each card is alone at full width.
    QTest::newRow("apart, and touching ends do not overlap")
        << QStringList{"09:00-10:00", "10:00-11:00", "13:00-14:00"}
        << QStringList{"0/1", "0/1", "0/1"} << QStringList{};
    QTest::newRow("15:50 beside 16:00")
        << QStringList{"15:50-16:30", "16:00-17:00"} << QStringList{"0/2", "1/2"} << QStringList{};
    // Card 2 at 10:00 takes lane 0 freed by card 0 and card 3 at 10:45 takes lane 1, all four
    // staying two wide as they chain; 12:00 starts a group of one.
    QTest::newRow("a freed lane is taken again, the group keeps its width")
        << QStringList{"09:00-10:00", "09:30-10:30", "10:00-11:00", "10:45-11:15", "12:00-13:00"}
        << QStringList{"0/2", "1/2", "0/2", "1/2", "0/1"} << QStringList{};
    // The three-hour card overlaps each hourly card, so all share its two-lane group though they
    // do not overlap one another.
    QTest::newRow("a long card joins groups that do not overlap each other")
        << QStringList{"09:00-12:00", "09:00-10:00", "10:00-11:00", "11:00-12:00"}
        << QStringList{"0/2", "1/2", "1/2", "1/2"} << QStringList{};
    // Card 2 at 09:00 takes lane 0 before card 0 at 09:30, whatever order they were given in.
    QTest::newRow("lanes follow the tops, not the drawing order")
        << QStringList{"09:30-10:30", "00:00-01:00", "09:00-10:00"}
        << QStringList{"1/2", "0/1", "0/2"} << QStringList{};
    QTest::newRow("as many as the lanes")
        << QStringList{"09:00-10:00", "09:10-10:00", "09:20-10:00", "09:30-10:00"}
        << QStringList{"0/4", "1/4", "2/4", "3/4"} << QStringList{};
    // With four lanes full, cards 3 and 4 go into one badge in the last lane, spanning from the
    // earliest left-out top, 09:30, to the latest end, 10:30.
    QTest::newRow("one too many: the last lane counts the rest")
        << QStringList{"09:00-10:00", "09:10-10:00", "09:20-10:00", "09:30-10:00", "09:40-10:30"}
        << QStringList{"0/4", "1/4", "2/4", "+", "+"} << QStringList{"09:30-10:30 3 4"};
    // The earliest cards keep their lanes, so no minutes before the kept cards stay blank.
    QTest::newRow("badges in place, one per run of left-out cards")
        << QStringList{"09:00-12:00", "09:00-09:30", "09:00-09:30", "09:00-09:30", "09:00-09:40",
                       "10:00-10:30", "10:00-10:30", "10:15-10:45", "11:00-11:30"}
        << QStringList{"0/4", "1/4", "2/4", "+", "+", "1/4", "2/4", "+", "1/4"}
        << QStringList{"09:00-09:40 3 4", "10:15-10:45 7"};
}

void TestTimelineRules::overlappingCardsShareLanes()
{
    QFETCH(QStringList, spans);
    QFETCH(QStringList, lanes);
    QFETCH(QStringList, overflows);

    QList<Card> given;
    for (const QString& span : spans) {
        const int top = minutes(span.left(5));
        const QString id = QString::number(given.size());
        // Placement is in minutes: top after midnight and height as end minus top, with the card's
        // index as its id.
        given.append({PlanEvent({.id = id, .title = id}), {top, minutes(span.mid(6)) - top}});
    }
    const Layout layout = layOut(given);

    // Cards missing from layout.cards keep "+", so a card that is neither laid out nor badged
    // still shows as "+" and is caught only against the badge list.
    QStringList laidOut(spans.size(), QStringLiteral("+"));
    QStringList drawnIds;
    for (const Card& card : layout.cards) {
        drawnIds.append(card.event.id());
        laidOut[card.event.id().toInt()] = QStringLiteral("%1/%2").arg(card.lane).arg(card.lanes);
    }
    QCOMPARE(laidOut, lanes);
    // Sorting the drawn ids numerically and comparing checks that layOut keeps the given drawing
    // order for the cards it keeps.
    QStringList inDrawingOrder = drawnIds;
    std::sort(inDrawingOrder.begin(), inDrawingOrder.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QCOMPARE(drawnIds, inDrawingOrder);

    QStringList badges;
    for (const Overflow& overflow : layout.overflows) {
        // Every badge sits in the last lane of a full-width group.
        QCOMPARE(overflow.lane, kMaxLanes - 1);
        QCOMPARE(overflow.lanes, kMaxLanes);
        QString badge = hhmm(overflow.place.topMinutes) + u'-' + hhmm(overflow.place.endMinutes());
        for (const Card& card : overflow.cards)
            badge += u' ' + card.event.id();
        badges.append(badge);
    }
    QCOMPARE(badges, overflows);
}

void TestTimelineRules::cardReachesHours_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("reaches");

    // Rows show reaches counting the last hour whole: hours 8 to 10 cover 08:00 up to but not
    // including 11:00.
    QTest::newRow("inside") << 9 * 60 << 30 << 8 << 10 << true;
    // 07:00 plus 60 minutes ends at 08:00, and an end on the first hour's start does not reach it.
    QTest::newRow("ends where the hours begin") << 7 * 60 << 60 << 8 << 10 << false;
    QTest::newRow("ends a minute into them") << 7 * 60 << 61 << 8 << 10 << true;
    QTest::newRow("starts in the last hour") << 10 * 60 + 59 << 30 << 8 << 10 << true;
    QTest::newRow("starts after the last hour") << 11 * 60 << 30 << 8 << 10 << false;
    QTest::newRow("spans them") << 0 << 24 * 60 << 8 << 10 << true;
}

void TestTimelineRules::cardReachesHours()
{
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, reaches);
    // The extra parentheses stop the braced initializer's comma from splitting the macro
    // arguments.
    QCOMPARE((Placement{top, height}.reaches(first, last)), reaches);
}

// Runs the tests under a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(TestTimelineRules)
#include "tst_timeline_rules.moc"
