/*
 * Tests PlanEvent construction, copyWith, the quadrant helpers and the ordering of
 * HabitExceptions. Events are built from designated initializers, so any field not named takes its
 * default. copyWith is checked for what it keeps as much as for what it changes.
 */
#include "models/plan_event.h"
#include "models/quadrant_type.h"

#include <QRegularExpression>
#include <QTest>

class TestPlanEvent : public QObject
{
    Q_OBJECT
private slots:
    void newEventHasDefaults()
    {
        const PlanEvent e({.title = "a", .isImportant = true, .isUrgent = false});
        // The id is a lowercase version-4 UUID in its 36-character hyphenated form, and two events
        // built alike still get different ids.
        QVERIFY(QRegularExpression(
                    "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(e.id())
                    .hasMatch());
        QCOMPARE(e.sortOrder(), 0);
        QVERIFY(!e.isCompleted() && !e.isHabit() && !e.isCountdown());
        QVERIFY(!e.startTime() && !e.endTime() && !e.location() && !e.streakDates() &&
                !e.habitExceptions() && !e.deadline());
        QVERIFY(PlanEvent({.title = "b"}).id() != PlanEvent({.title = "b"}).id());
    }

    void copyWithKeepsWhatIsNotGiven()
    {
        const QDateTime start(QDate(2025, 3, 3), QTime(9, 0));
        const PlanEvent e({.title = "a",
                           .startTime = start,
                           .location = QString("x"),
                           .isImportant = true,
                           .isHabit = true,
                           .streakDates = QList<QDateTime>{start}});
        // An empty optional means the field is not given, so the start stays and copyWith cannot
        // clear a field this way.
        const PlanEvent done = e.copyWith({.startTime = std::nullopt, .isCompleted = true});
        QCOMPARE(done.id(), e.id());
        QCOMPARE(done.startTime(), std::optional(start));
        QCOMPARE(done.location(), std::optional(QString("x")));
        QVERIFY(done.isCompleted() && done.isHabit() && done.isImportant());
        QCOMPARE(done.streakDates(), e.streakDates());
        QVERIFY(!e.isCompleted()); // the original is untouched
        // A plain field such as sortOrder is replaced when given.
        QCOMPARE(e.copyWith({.sortOrder = 5}).sortOrder(), 5);
    }

    // Check-ins and day plans are kept together apart from the other fields.
    void copyWithChangesOneHabitFieldAndKeepsTheOther()
    {
        const QDateTime day(QDate(2025, 3, 3), QTime(0, 0));
        HabitExceptions plans;
        plans.set("2025-03-04", {day.addDays(1), day.addDays(1).addSecs(600)});
        const PlanEvent habit(
            {.title = "h", .isHabit = true, .streakDates = QList{day}, .habitExceptions = plans});

        // Replacing the check-ins leaves the day plans as they were, and the reverse is checked
        // below.
        const PlanEvent checkedIn = habit.copyWith({.streakDates = QList{day, day.addDays(1)}});
        QCOMPARE(checkedIn.streakDates()->size(), 2);
        QCOMPARE(checkedIn.habitExceptions(), std::optional(plans));

        // An empty HabitExceptions is stored as present but empty, unlike leaving the field out.
        const PlanEvent planned = habit.copyWith({.habitExceptions = HabitExceptions()});
        QVERIFY(planned.habitExceptions() && planned.habitExceptions()->isEmpty());
        QCOMPARE(planned.streakDates(), std::optional(QList{day}));

        QCOMPARE(habit.streakDates(), std::optional(QList{day})); // the original is untouched
        QCOMPARE(habit.habitExceptions(), std::optional(plans));
    }

    void quadrantFollowsTheFlags_data()
    {
        QTest::addColumn<bool>("important");
        QTest::addColumn<bool>("urgent");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        // Index runs from 0 to 3 in this order: both flags, important only, urgent only, neither.
        QTest::newRow("both") << true << true << 0 << "重要且紧急";
        QTest::newRow("important") << true << false << 1 << "重要不紧急";
        QTest::newRow("urgent") << false << true << 2 << "紧急不重要";
        QTest::newRow("neither") << false << false << 3 << "不重要不紧急";
    }
    void quadrantFollowsTheFlags()
    {
        QFETCH(bool, important);
        QFETCH(bool, urgent);
        QFETCH(int, index);
        QFETCH(QString, label);
        const auto q =
            quadrant::of(PlanEvent({.title = "t", .isImportant = important, .isUrgent = urgent}));
        QCOMPARE(quadrant::index(q), index);
        QCOMPARE(quadrant::label(q), label);
        QCOMPARE(quadrant::isImportant(q), important);
        QCOMPARE(quadrant::isUrgent(q), urgent);
    }

    void habitExceptionsKeepInsertionOrderAndReplaceInPlace()
    {
        HabitExceptions h;
        // A new key is appended, but setting an existing key replaces its plan where it stands, so
        // 2025-03-02 stays first and carries the later plan's end time.
        h.set("2025-03-02", {});
        h.set("2025-03-01", {QDateTime(QDate(2025, 3, 1), QTime(8, 0)), std::nullopt});
        h.set("2025-03-02", {std::nullopt, QDateTime(QDate(2025, 3, 2), QTime(9, 0))});
        QCOMPARE(h.entries().size(), 2);
        QCOMPARE(h.entries()[0].first, QString("2025-03-02"));
        QVERIFY(h.find("2025-03-02")->endTime);
        // find gives nothing for a key that was never set.
        QVERIFY(!h.find("2025-03-03"));
    }
};

QTEST_GUILESS_MAIN(TestPlanEvent)
#include "tst_plan_event.moc"
