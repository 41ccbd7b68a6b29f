/*
 * Checks PlanHistory, the undo and redo layer over PlanEventsNotifier and
 * ReminderSettingsNotifier. Each change made through the history records one step and emits
 * recorded with its text. Undo restores every record the step touched and redo applies them again,
 * with one publish per step. HistoryFixture seeds three tasks and a habit in a ScratchApp, and
 * settle() flushes the plan box so writes land before the checks; FaultyHistoryFixture builds its
 * own store over FaultyFileAccess so that writes can be made to fail. The cases cover changes from
 * other paths, the kMaxSteps cap, failed writes, steps refused after a sync, and reminder rule
 * steps.
 */
#include "../boxstore/faulty_file_access.h"
#include "boxstore/box_store.h"
#include "models/plan_event.g.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/reminder_settings_provider.h"
#include "support/plan_event_fields.h"
#include "support/scratch_app.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Local time on the given day of the one month every test uses.
QDateTime at(int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime);
}

// Every field set, so a restore that drops one shows.
PlanEvent fullTask(const QString& id, qint64 sortOrder, bool important = true)
{
    // The id goes into the title, so each task's recorded text is distinct.
    return PlanEvent({.id = id,
                      .title = QStringLiteral("开会") + id,
                      .startTime = at(10, 9),
                      .endTime = at(10, 10, 30),
                      .location = QStringLiteral("三楼"),
                      .isImportant = important,
                      .isUrgent = true,
                      .sortOrder = sortOrder});
}

// Streak days 8 and 9 plus an exception plan on day 11, so a restore must bring back both the list
// and the exceptions.
PlanEvent habit()
{
    HabitExceptions plans;
    plans.set(QStringLiteral("2025-03-11"), {at(11, 7), at(11, 8)});
    return PlanEvent({.id = QStringLiteral("h"),
                      .title = QStringLiteral("跑步"),
                      .startTime = at(1, 6),
                      .endTime = at(1, 7),
                      .isHabit = true,
                      .streakDates = QList<QDateTime>{at(8), at(9)},
                      .habitExceptions = plans});
}

struct HistoryFixture
{
    // A fixed clock, so every run sees the same day.
    ScratchApp app{[] { return at(10, 8); }};
    PlanEventsNotifier& store = app.scope().planEvents();
    PlanHistory& history = app.scope().planHistory();

    HistoryFixture()
    {
        // Added through the store rather than the history, so the fixture starts with no undo
        // step.
        for (const PlanEvent& e : {fullTask("a", 1), fullTask("b", 2), fullTask("c", 3), habit()})
            store.addEvent(e);
        settle();
    }
    // Flushes the plan box's pending writes; called after each change so the checks see what was
    // written.
    void settle() { app.boxes().planEvents->flush(); }
    // The whole published plan, field by field.
    QMap<QString, QVariantMap> plan() const
    {
        // Keyed by id, so two plans compare every field of every event regardless of order.
        QMap<QString, QVariantMap> byId;
        for (const PlanEvent& e : store.state())
            byId.insert(e.id(), planEventFields(e));
        return byId;
    }
    PlanEvent event(const QString& id) const { return *store.find(id); }
};

// The history over boxes whose file writes can be made to fail.
struct FaultyHistoryFixture
{
    QTemporaryDir dir;
    // Shared with the store, so a test can arm faults after construction.
    std::shared_ptr<boxtest::FaultyFileAccess> files =
        std::make_shared<boxtest::FaultyFileAccess>();
    std::shared_ptr<PlanEventAdapter> adapter = std::make_shared<PlanEventAdapter>();
    // Declared after dir, files and adapter because members initialise in declaration order and
    // the store uses all three.
    box::BoxStore store{dir.path(), files};
    box::Box* planBox = nullptr;
    std::unique_ptr<PlanEventsNotifier> events;
    std::unique_ptr<ReminderSettingsNotifier> reminders;
    std::unique_ptr<PlanHistory> history;

    FaultyHistoryFixture()
    {
        // Registered before opening plan_events, which is opened with that adapter.
        store.registerAdapter(adapter);
        box::OpenError error;
        planBox = store.openBox("plan_events", &error, adapter.get());
        box::Box* settingsBox = store.openBox("app_settings", &error);
        QVERIFY2(planBox && settingsBox, qPrintable(error.message));
        events = std::make_unique<PlanEventsNotifier>(planBox);
        reminders = std::make_unique<ReminderSettingsNotifier>(settingsBox);
        // The default reminder rules are written on their own thread: done before a test arms
        // a fault, so the fault hits the write it means.
        QVERIFY(settingsBox->flush());
        // Built last, once both notifiers exist.
        history = std::make_unique<PlanHistory>(*events, *reminders);
    }
};

using Change = std::function<void(HistoryFixture&)>;

} // namespace

// Lets a std::function be a QTest data column.
Q_DECLARE_METATYPE(Change)

class TestPlanHistory : public QObject
{
    Q_OBJECT
private slots:
    void undoRestoresAndRedoReappliesEveryRecordTheChangeTouched_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("text");

        // Each row pairs one change with the text that recorded must carry.
        QTest::newRow("delete") << Change([](HistoryFixture& f) { f.history.deleteEvent("a"); })
                                << "已删除「开会a」";
        QTest::newRow("complete") << Change([](HistoryFixture& f) {
            f.history.toggleComplete(f.event("a"));
        }) << "已完成「开会a」";
        QTest::newRow("check in") << Change([](HistoryFixture& f) {
            // Day 10 is not a streak day (8 and 9 are), so this checks in.
            f.history.toggleComplete(f.event("h"), at(10, 15, 30));
        }) << "已打卡「跑步」";
        QTest::newRow("uncheck") << Change([](HistoryFixture& f) {
            // Day 9 is already a streak day, so this unchecks.
            f.history.toggleComplete(f.event("h"), at(9, 12));
        }) << "已取消打卡「跑步」";
        QTest::newRow("edit") << Change([](HistoryFixture& f) {
            // Adding an event whose id exists is an edit; clearing the exceptions also has to be
            // undone.
            f.history.addEvent(f.event("b").copyWith({.title = QStringLiteral("改名"),
                                                      .location = QStringLiteral("家"),
                                                      .habitExceptions = HabitExceptions()}));
        }) << "已修改「改名」";
        QTest::newRow("add") << Change([](HistoryFixture& f) {
            f.history.addEvent(fullTask("new", 0));
        }) << "已添加「开会new」";
        QTest::newRow("reorder") << Change([](HistoryFixture& f) {
            const PlanEvent moved = f.event("c").copyWith({.sortOrder = 0});
            // One step over three events; movedText builds the text from the event before and
            // after.
            f.history.change(PlanHistory::movedText(f.event("c"), moved),
                             {moved, f.event("a").copyWith({.sortOrder = 2}),
                              f.event("b").copyWith({.sortOrder = 3})});
        }) << "已移动「开会c」";
        QTest::newRow("move to another quadrant") << Change([](HistoryFixture& f) {
            const PlanEvent moved = f.event("a").copyWith({.isUrgent = false});
            // Clearing isUrgent moves the task to another quadrant, and the text names the target
            // quadrant.
            f.history.change(PlanHistory::movedText(f.event("a"), moved), {moved});
        }) << "已移动到「重要不紧急」";
        QTest::newRow("several at once") << Change([](HistoryFixture& f) {
            // Two new tasks and one unchanged one still make a single step.
            f.history.change(QStringLiteral("已添加 3 个事项"),
                             {fullTask("x", 0), fullTask("y", 0), f.event("a")});
        }) << "已添加 3 个事项";
    }

    void undoRestoresAndRedoReappliesEveryRecordTheChangeTouched()
    {
        QFETCH(Change, change);
        QFETCH(QString, text);
        HistoryFixture f;
        QSignalSpy recorded(&f.history, &PlanHistory::recorded);
        const auto before = f.plan();

        change(f);
        f.settle();
        const auto after = f.plan();
        // The change must alter the plan, or the undo check would prove nothing.
        QVERIFY(after != before);
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded.first().first().toString(), text);

        QSignalSpy published(&f.store, &PlanEventsNotifier::stateChanged);
        f.history.undo();
        f.settle();
        QCOMPARE(f.plan(), before);
        QCOMPARE(published.size(), 1); // one publish per step
        // That was the only step, so nothing is left to undo.
        QVERIFY(!f.history.canUndo());

        // Redo, then undo again, showing that a step survives a full round.
        f.history.redo();
        f.settle();
        QCOMPARE(f.plan(), after);
        f.history.undo();
        f.settle();
        QCOMPARE(f.plan(), before);
    }

    void anUndoLeavesWhatAnotherPathChangedAlone()
    {
        HistoryFixture f;
        f.history.deleteEvent("a");
        f.settle();
        const PlanEvent added = fullTask("z", 9);
        f.store.addEvent(added); // as the CLI's add through the socket does
        // The history now holds two steps, the delete and this toggle; z was never recorded.
        f.history.toggleComplete(f.event("b"));
        f.history.undo();
        f.history.undo();
        f.settle();

        // Both steps were undone: a is back in full and z, added outside the history, is
        // untouched.
        QVERIFY(!f.history.canUndo());
        QCOMPARE(planEventFields(f.event("a")), planEventFields(fullTask("a", 1)));
        QCOMPARE(planEventFields(f.event("z")), planEventFields(added));
        QVERIFY(!f.event("b").isCompleted());
        // Redo applies only the delete again; z stays.
        f.history.redo();
        f.settle();
        QVERIFY(!f.store.find("a"));
        QVERIFY(f.store.find("z"));
    }

    void keepsTheLatestHundredStepsAndANewChangeEndsRedo()
    {
        HistoryFixture f;
        // One step more than the cap, so the first step, n000, must fall out; ids are zero-padded
        // to three digits.
        for (int i = 0; i <= PlanHistory::kMaxSteps; ++i)
            f.history.addEvent(fullTask(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')), i));
        f.settle();
        const int all = f.store.count();
        // Undoing kMaxSteps steps takes back every step that was kept.
        for (int i = 0; i < PlanHistory::kMaxSteps; ++i)
            f.history.undo();
        f.settle();
        QVERIFY(!f.history.canUndo());
        QCOMPARE(f.store.count(), all - PlanHistory::kMaxSteps);
        QVERIFY(f.store.find("n000")); // the oldest step has dropped out

        QVERIFY(f.history.canRedo());
        // A new step ends the redo that was offered.
        f.history.deleteEvent("a");
        QVERIFY(!f.history.canRedo());
    }

    void anUndoThatCannotBeWrittenIsOfferedAgain()
    {
        FaultyHistoryFixture f;
        // Added through the store, so the history's only step is the delete.
        f.events->addEvent(fullTask("a", 1));
        f.history->deleteEvent("a");
        QVERIFY(f.planBox->flush());

        // Armed so that a write fails once, hitting the undo's write.
        f.files->arm(1, boxtest::FaultyFileAccess::Mode::Once,
                     boxtest::FaultyFileAccess::Op::Write);
        // Expects the warning the failed write logs, so that it does not fail the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^applyChanges failed: "));
        f.history->undo();
        // The undo's write failed: a stays deleted, the step is still offered and there is nothing
        // to redo.
        QVERIFY(!f.planBox->flush());
        QVERIFY(!f.events->find("a"));
        QVERIFY(f.history->canUndo());
        QVERIFY(!f.history->canRedo());

        f.files->disarm();
        // With the fault gone, the same step undoes and restores every field.
        f.history->undo();
        QVERIFY(f.planBox->flush());
        QCOMPARE(planEventFields(*f.events->find("a")), planEventFields(fullTask("a", 1)));
    }

    // A sync writes through the store, not the history. A step whose events it changed since is
    // refused and dropped, leaving the sync's records and older steps as they are; an equal
    // record read anew is no change.
    void aStepWhoseEventsChangedElsewhereIsRefused_data()
    {
        QTest::addColumn<Change>("step");
        QTest::addColumn<Change>("sync");
        QTest::addColumn<bool>("redoing");
        QTest::addColumn<QString>("refusedTitle");

        const Change editA = [](HistoryFixture& f) {
            f.history.addEvent(f.event("a").copyWith({.title = QStringLiteral("周会")}));
        };
        const Change deleteA = [](HistoryFixture& f) { f.history.deleteEvent("a"); };
        const auto syncPuts = [](const QString& title) -> Change {
            return [title](HistoryFixture& f) {
                // The sync writes through applyChanges on the store, bypassing the history.
                f.store.applyChanges({fullTask("a", 1).copyWith({.title = title})}, {});
            };
        };
        const Change syncDeletes = [](HistoryFixture& f) { f.store.applyChanges({}, {"a"}); };

        // The refused title is the event's current one: the sync's title, or the step's own when
        // the sync deleted it.
        QTest::newRow("edited, then changed by a sync")
            << editA << syncPuts("例会") << false << "例会";
        QTest::newRow("edited, then deleted by a sync") << editA << syncDeletes << false << "周会";
        QTest::newRow("deleted, then brought back by a sync")
            << deleteA << syncPuts("例会") << false << "例会";
        QTest::newRow("undone, then changed by a sync: no redo")
            << editA << syncPuts("例会") << true << "例会";
        // The sync writes the same title the step wrote, so the record is equal and the undo goes
        // ahead.
        QTest::newRow("the same record written again is no change")
            << editA << syncPuts("周会") << false << "";
    }

    void aStepWhoseEventsChangedElsewhereIsRefused()
    {
        QFETCH(Change, step);
        QFETCH(Change, sync);
        QFETCH(bool, redoing);
        QFETCH(QString, refusedTitle);
        HistoryFixture f;
        // An older step, to show that a refusal drops only the newer step.
        f.history.toggleComplete(f.event("b")); // an older step, which stays
        step(f);
        if (redoing)
            f.history.undo();
        f.settle();
        sync(f);
        f.settle();
        const QMap<QString, QVariantMap> synced = f.plan();
        QSignalSpy refused(&f.history, &PlanHistory::refused);

        // Redo for the undone row, undo for the others.
        redoing ? f.history.redo() : f.history.undo();
        f.settle();
        if (refusedTitle.isEmpty()) {
            QCOMPARE(refused.count(), 0);
            QCOMPARE(f.event("a").title(), QStringLiteral("开会a"));
            return;
        }
        QCOMPARE(refused.count(), 1);
        // refused carries the title and whether an undo was refused (true) or a redo (false).
        QCOMPARE(refused.first(), (QVariantList{refusedTitle, !redoing}));
        QCOMPARE(f.plan(), synced);
        // The refused step is dropped, so it is offered neither as redo nor again as undo.
        QVERIFY(!f.history.canRedo());
        // The one undo left belongs to the older step on b.
        f.history.undo();
        f.settle();
        QVERIFY(!f.event("b").isCompleted());
        QVERIFY(!f.history.canUndo());
    }

    void deletingWhatIsNotStoredIsNoStep()
    {
        HistoryFixture f;
        QSignalSpy recorded(&f.history, &PlanHistory::recorded);
        // An id that is not stored changes nothing, so no step is recorded.
        f.history.deleteEvent("missing");
        f.settle();
        QVERIFY(recorded.isEmpty());
        QVERIFY(!f.history.canUndo());
    }

    void aReminderRuleChangeIsAStep()
    {
        HistoryFixture f;
        ReminderSettingsNotifier& reminders = f.app.scope().reminderSettings();
        const ReminderSettingsState before = reminders.state();
        // The callable makes the change and the history records it as one step with the text
        // given.
        f.history.changeReminders(QStringLiteral("已修改「重要且紧急」的提醒"), [&] {
            reminders.updateMinutesBefore(QuadrantType::importantUrgent, 90);
        });
        const ReminderSettingsState after = reminders.state();
        QVERIFY(after != before);
        f.history.undo();
        QCOMPARE(reminders.state(), before);
        f.history.redo();
        QCOMPARE(reminders.state(), after);

        // A choice of what is already set is no step.
        f.history.changeReminders(QStringLiteral("x"), [&] {
            reminders.updateMinutesBefore(QuadrantType::importantUrgent, 90);
        });
        f.history.undo();
        QCOMPARE(reminders.state(), before);
    }
};

QTEST_GUILESS_MAIN(TestPlanHistory)
#include "tst_plan_history.moc"
