/*
 * Checks the search rules. A SearchIndex built from plan events answers queries of one or more
 * words over title and location, ignoring case and full-width forms. It can reuse the folded text
 * of an earlier index. search::find sorts the hits into four groups, lists up to a limit per group
 * and still counts every hit. dayOf and dateText are checked for the day a picked result leads to
 * and the line shown under it, with times in local time around 10 March 2025.
 */
#include "support/event_ids.h"
#include "viewrules/search_rules.h"

#include <QTest>

namespace {

// Midnight of the reference day. local(offset, h, m) counts days from it.
const QDateTime kToday(QDate(2025, 3, 10), QTime(0, 0), Qt::LocalTime);

QDateTime local(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(kToday.date().addDays(dayOffset), QTime(hour, minute), Qt::LocalTime);
}

// Sets the id and, when the title is empty, uses the id as the title, so cases can name rows by
// id.
PlanEvent planEvent(const QString& id, PlanEvent::Init init)
{
    init.id = id;
    if (init.title.isEmpty())
        init.title = id;
    return PlanEvent(init);
}

// matches yields positions into events(), which are mapped back to ids in the order returned.
QStringList matchedIds(const search::SearchIndex& index, const QString& query)
{
    QStringList out;
    for (const int i : index.matches(query))
        out.append(index.events()[i].id());
    return out;
}

} // namespace

// Lets PlanEvent be a column type in the _data slots.
Q_DECLARE_METATYPE(PlanEvent)

class TestSearchRules : public QObject
{
    Q_OBJECT

private slots:
    void matchesTitleAndPlace_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");

        QTest::newRow("chinese part of the title") << "周三项目开会"
                                                   << ""
                                                   << "开会" << true;
        QTest::newRow("upper-case query") << "Weekly sync"
                                          << ""
                                          << "WEEKLY" << true;
        QTest::newRow("upper-case title") << "REVIEW 文档"
                                          << ""
                                          << "review" << true;
        // Full-width letters, digits and punctuation match their plain forms, whether they appear
        // in the query or in the event.
        QTest::newRow("full-width query") << "Q3 复盘"
                                          << ""
                                          << "ｑ３" << true;
        QTest::newRow("full-width title") << "ＡＰＩ 设计"
                                          << ""
                                          << "api" << true;
        QTest::newRow("full-width punctuation") << "C++ 课"
                                                << ""
                                                << "ｃ＋＋" << true;
        QTest::newRow("place only") << "开会"
                                    << "3号会议室"
                                    << "会议室" << true;
        // The query is split on spaces, the ideographic space included. Each word may be found in
        // either title or place, but every word must be found.
        QTest::newRow("word in title, word in place") << "开会"
                                                      << "Room B"
                                                      << "开会 room" << true;
        QTest::newRow("ideographic space splits words") << "开会"
                                                        << "Room B"
                                                        << "room\u3000开会" << true;
        QTest::newRow("every word must be found") << "开会"
                                                  << "Room B"
                                                  << "开会 lunch" << false;
        // Title and place are searched apart, so "bc" cannot match across "ab" and "cd".
        QTest::newRow("not across title and place") << "ab"
                                                    << "cd"
                                                    << "bc" << false;
        QTest::newRow("absent") << "买菜"
                                << "超市"
                                << "跑步" << false;
        // A query with no words matches nothing.
        QTest::newRow("empty query") << "买菜"
                                     << ""
                                     << "" << false;
        QTest::newRow("only spaces") << "买 菜"
                                     << ""
                                     << "  \u3000 " << false;
    }
    void matchesTitleAndPlace()
    {
        QFETCH(QString, title);
        QFETCH(QString, place);
        QFETCH(QString, query);
        QFETCH(bool, found);
        PlanEvent::Init init{.title = title};
        if (!place.isEmpty())
            init.location = place;
        // The neighbours "a" and "c" never match, so a hit means exactly "b".
        const search::SearchIndex index({planEvent("a", {.title = "other"}), planEvent("b", init),
                                         planEvent("c", {.title = "rest"})});
        QCOMPARE(matchedIds(index, query), found ? QStringList{"b"} : QStringList{});
    }

    // Each event is reported once, in store order, however often the word occurs in it.
    void reportsEachEventOnceInStoreOrder()
    {
        const search::SearchIndex index({planEvent("a", {.title = "会会会", .location = "会"}),
                                         planEvent("b", {.title = "x"}),
                                         planEvent("c", {.title = "开会"})});
        QCOMPARE(matchedIds(index, "会"), (QStringList{"a", "c"}));
    }

    // An index built after a publish keeps the folded text of unchanged events and folds the
    // changed ones anew, also when the list's positions shift.
    void followsChangedAddedAndRemovedEvents()
    {
        const PlanEvent a = planEvent("a", {.title = "晨跑"});
        const PlanEvent b = planEvent("b", {.title = "写周报"});
        const PlanEvent c = planEvent("c", {.title = "Dentist"});
        const search::SearchIndex first({a, b, c});
        const PlanEvent renamed = b.copyWith({.title = "写月报"});
        const PlanEvent added = planEvent("aa", {.title = "周报模板"});
        // Built from first: c is removed, b is renamed, and aa is inserted at position 1, so the
        // positions shift.
        const search::SearchIndex second({a, added, renamed}, first);

        QCOMPARE(matchedIds(second, "周报"), QStringList{"aa"});
        QCOMPARE(matchedIds(second, "月报"), QStringList{"b"});
        QCOMPARE(matchedIds(second, "晨跑"), QStringList{"a"});
        // The removed event no longer matches.
        QCOMPARE(matchedIds(second, "dentist"), QStringList{});
        QVERIFY(second.isOf(second.events()));
    }

    void groupsAndOrders()
    {
        const QList<PlanEvent> plan = {
            planEvent("late task", {.title = "会 1", .startTime = local(5, 9)}),
            planEvent("undated task", {.title = "会 2"}),
            planEvent("early task", {.title = "会 3", .startTime = local(-2, 9)}),
            planEvent("habit b", {.title = "会 b", .isHabit = true}),
            planEvent("habit a", {.title = "会 a", .isCompleted = true, .isHabit = true}),
            planEvent("countdown far",
                      {.title = "会 c1", .isCountdown = true, .deadline = local(30, 0)}),
            planEvent("countdown near",
                      {.title = "会 c2", .isCountdown = true, .deadline = local(3, 0)}),
            planEvent("done old",
                      {.title = "会 d1", .startTime = local(-9, 9), .isCompleted = true}),
            planEvent("done countdown",
                      {.title = "会 d2", .isCompleted = true, .isCountdown = true}),
            planEvent("done new",
                      {.title = "会 d3", .startTime = local(-1, 9), .isCompleted = true}),
            planEvent("unmatched", {.title = "跑步"}),
        };
        // A limit of 10 exceeds every group, so every hit is listed.
        const search::Found found = search::find(search::SearchIndex(plan), u"会", 10);
        using G = search::Group;
        // Tasks without a start come first, then the rest by start. Habits are not in store order,
        // and the completed habit stays under Habits.
        QCOMPARE(ids(found.groups[int(G::Tasks)]),
                 (QStringList{"undated task", "early task", "late task"}));
        QCOMPARE(ids(found.groups[int(G::Habits)]), (QStringList{"habit a", "habit b"}));
        QCOMPARE(ids(found.groups[int(G::Countdowns)]),
                 (QStringList{"countdown near", "countdown far"}));
        // Countdowns run nearest deadline first. Completed items run newest start first, with the
        // completed countdown without a start last.
        QCOMPARE(ids(found.groups[int(G::Completed)]),
                 (QStringList{"done new", "done old", "done countdown"}));
        // Totals count every hit per group, in the order Tasks, Habits, Countdowns, Completed.
        QCOMPARE(found.totals, (std::array<int, 4>{3, 2, 2, 3}));

        // A limit of 2 cuts the three tasks to the first two, but the totals still count all of
        // them.
        const search::Found cut = search::find(search::SearchIndex(plan), u"会", 2);
        QCOMPARE(ids(cut.groups[int(G::Tasks)]), (QStringList{"undated task", "early task"}));
        QCOMPARE(cut.totals, found.totals);
    }

    void dayOfAChoice_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<QDateTime>("day");

        // Now is 15:00 today, and each expected day is a midnight.
        const QDateTime today = local(0, 0);
        // A task goes to its start day even late in the evening. A begun habit or a future
        // countdown goes to today, and a future habit or a passed countdown goes to its own day.
        QTest::newRow("task: its start day")
            << planEvent("t", {.startTime = local(4, 23, 30)}) << local(4, 0);
        QTest::newRow("task without start: today") << planEvent("t", {}) << today;
        QTest::newRow("habit begun: today")
            << planEvent("h", {.startTime = local(-30, 7), .isHabit = true}) << today;
        QTest::newRow("habit to come: its first day")
            << planEvent("h", {.startTime = local(6, 7), .isHabit = true}) << local(6, 0);
        QTest::newRow("countdown ahead: today")
            << planEvent("c", {.isCountdown = true, .deadline = local(20, 18)}) << today;
        QTest::newRow("countdown passed: its deadline's day")
            << planEvent("c", {.isCountdown = true, .deadline = local(-3, 18)}) << local(-3, 0);
    }
    void dayOfAChoice()
    {
        QFETCH(PlanEvent, event);
        QFETCH(QDateTime, day);
        QCOMPARE(search::dayOf(event, local(0, 15)), day);
    }

    void dateText_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<QString>("text");

        // An end on the same day shows only its time, while an end on another day shows its full
        // date.
        QTest::newRow("task within a day")
            << planEvent("t", {.startTime = local(0, 9), .endTime = local(0, 10, 30)})
            << "2025-03-10 09:00 - 10:30";
        QTest::newRow("task over days")
            << planEvent("t", {.startTime = local(0, 22), .endTime = local(1, 1)})
            << "2025-03-10 22:00 - 2025-03-11 01:00";
        // A task without a start, a habit and a countdown each get a fixed wording around their
        // date.
        QTest::newRow("task without start") << planEvent("t", {}) << "未定日期";
        QTest::newRow("habit") << planEvent("h", {.startTime = local(-1, 7), .isHabit = true})
                               << "自 2025-03-09 起每天";
        QTest::newRow("countdown")
            << planEvent("c", {.isCountdown = true, .deadline = local(2, 18)})
            << "截止 2025-03-12 18:00";
    }
    void dateText()
    {
        QFETCH(PlanEvent, event);
        QFETCH(QString, text);
        QCOMPARE(search::dateText(event), text);
    }
};

QTEST_APPLESS_MAIN(TestSearchRules)
#include "tst_search_rules.moc"
