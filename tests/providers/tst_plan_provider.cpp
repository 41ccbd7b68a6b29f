/*
 * Exercises PlanEventsNotifier against a real plan_events box that is opened through a
 * fault-injecting file access, so each test can check both the published state and what reached
 * the file. StoreFixture builds the store, registers the PlanEvent adapter, opens the box and
 * wraps it in a notifier. reopen() tears these down and rebuilds them on the same folder to read
 * back what persisted. Tests drive the notifier with addEvent, deleteEvent, toggleComplete and
 * applyChanges, then either wait for stateChanged with QTRY_COMPARE or call flush() on the box,
 * whose result reports whether pending writes succeeded. Faults are armed on the shared
 * FaultyFileAccess before a change and disarmed before reopening.
 */
#include "../boxstore/faulty_file_access.h"
#include "boxstore/box_store.h"
#include "models/plan_event.g.h"
#include "providers/plan_provider.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets PlanEvent be used as a QTest data column and read with QFETCH in toggleComplete.
Q_DECLARE_METATYPE(PlanEvent)

namespace {

// Builds a local time on the given day of one fixed month; hour and minute default to zero, so
// at(5) is the midnight that habit days are expected to be cut to.
QDateTime at(int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime);
}

// A plan events box in a temporary folder, reopened on demand to check what reached the file.
struct StoreFixture
{
    // Declared first, so it is destroyed last, after the notifier and store have let go of the
    // folder.
    QTemporaryDir dir;
    // Shared with the store, so tests can arm, hold or release faults on the very file access the
    // box writes through.
    std::shared_ptr<boxtest::FaultyFileAccess> files =
        std::make_shared<boxtest::FaultyFileAccess>();
    std::unique_ptr<box::BoxStore> store;
    // Raw pointer from openBox; reopen() replaces it after resetting the store, so it must not be
    // kept across a reopen.
    box::Box* box = nullptr;
    std::unique_ptr<PlanEventsNotifier> notifier;

    StoreFixture() { reopen(); }

    void reopen()
    {
        // The notifier holds the box pointer, so it goes first; the old store is then reset before
        // the new one opens the same folder, so the old one is gone before the file is read again.
        notifier.reset();
        store.reset();
        store = std::make_unique<box::BoxStore>(dir.path(), files);
        // The same adapter is registered with the store and handed to openBox.
        auto adapter = std::make_shared<PlanEventAdapter>();
        store->registerAdapter(adapter);
        box::OpenError error;
        box = store->openBox("plan_events", &error, adapter.get());
        // On failure QVERIFY2 records the open error and returns from reopen() alone, leaving
        // notifier reset.
        QVERIFY2(box, qPrintable(error.message));
        notifier = std::make_unique<PlanEventsNotifier>(box);
    }
    // Event ids in the notifier's published order, which the tests compare with the expected key
    // order.
    QStringList ids() const
    {
        QStringList result;
        for (const PlanEvent& e : notifier->state())
            result << e.id();
        return result;
    }
    // Size of the box's data file on disk, used to show that a change appended no bytes.
    qint64 fileSize() const { return QFileInfo(dir.filePath("plan_events.data")).size(); }
};

// Event with only an id and a title; every other field keeps its default from the designated
// initialiser.
PlanEvent withId(const QString& id, const QString& title = "t")
{
    return PlanEvent({.id = id, .title = title});
}

// Habit with the fixed id h; nullopt gives a null streakDates, which is not the same as an empty
// list.
PlanEvent habitWith(std::optional<QList<QDateTime>> days)
{
    return PlanEvent({.id = "h", .title = "h", .isHabit = true, .streakDates = days});
}

} // namespace

class TestPlanProvider : public QObject
{
    Q_OBJECT
private slots:
    // Events added out of order come back sorted by key, from the live notifier and again after
    // the store is reopened.
    void stateFollowsKeyOrderAcrossRestarts()
    {
        StoreFixture f;
        QVERIFY(f.notifier->state().isEmpty());
        QSignalSpy published(f.notifier.get(), &PlanEventsNotifier::stateChanged);
        for (const char* id : {"b", "a", "c"})
            f.notifier->addEvent(withId(id));
        QVERIFY(f.notifier->state().isEmpty()); // nothing is published before the write completes
        // One stateChanged per addEvent, emitted as each write completes; QTRY_COMPARE spins the
        // event loop until all three have arrived.
        QTRY_COMPARE(published.size(), 3);
        // Insert order b, a, c is published as a, b, c.
        QCOMPARE(f.ids(), QStringList({"a", "b", "c"}));
        f.reopen();
        QCOMPARE(f.ids(), QStringList({"a", "b", "c"}));
    }

    void addingTheSameIdReplaces()
    {
        StoreFixture f;
        f.notifier->addEvent(withId("a", "old"));
        f.notifier->addEvent(withId("a").copyWith({.title = QString("new")}));
        // flush() waits for both writes; the second put under id a replaces the first, leaving one
        // event with the newer title.
        QVERIFY(f.box->flush());
        QCOMPARE(f.notifier->state().size(), 1);
        QCOMPARE(f.notifier->state().first().title(), QString("new"));
    }

    void toggleComplete_data()
    {
        QTest::addColumn<PlanEvent>("event");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QList<QDateTime>>("days"); // expected streakDates (empty: null)
        const PlanEvent task = withId("t");
        QTest::newRow("task flips isCompleted")
            << task << QDateTime() << true << QList<QDateTime>();
        // A task completes whatever date is passed, and its streak stays null.
        QTest::newRow("task ignores a date") << task << at(5) << true << QList<QDateTime>();
        QTest::newRow("habit without date flips isCompleted")
            << habitWith(std::nullopt) << QDateTime() << true << QList<QDateTime>();
        // Toggling a habit on a date leaves isCompleted false and adds that day cut to midnight,
        // so 15:30 on day 5 is stored as at(5).
        QTest::newRow("habit with null days gets one")
            << habitWith(std::nullopt) << at(5, 15, 30) << false << QList<QDateTime>{at(5)};
        // Any streak entry on the same calendar day matches, so both at(5) and at(5, 9) are
        // dropped and only day 4 is left.
        QTest::newRow("checked day is removed whatever its time")
            << habitWith(QList<QDateTime>{at(4), at(5), at(5, 9)}) << at(5, 15, 30) << false
            << QList<QDateTime>{at(4)};
        // An unmatched day is appended after the existing entries, again at midnight.
        QTest::newRow("new day appended at midnight")
            << habitWith(QList<QDateTime>{at(4)}) << at(5, 15, 30) << false
            << QList<QDateTime>{at(4), at(5)};
    }
    void toggleComplete()
    {
        QFETCH(PlanEvent, event);
        QFETCH(QDateTime, date);
        QFETCH(bool, completed);
        QFETCH(QList<QDateTime>, days);
        StoreFixture f;
        f.notifier->addEvent(event);
        // A row with an invalid date calls toggleComplete with nullopt, which is how the no-date
        // rows are run.
        f.notifier->toggleComplete(event, date.isValid() ? std::optional(date) : std::nullopt);
        QVERIFY(f.box->flush());
        // The event added above is the only one, so first() is the toggled result.
        const PlanEvent stored = f.notifier->state().first();
        QCOMPARE(stored.isCompleted(), completed);
        // value_or turns a null streak into an empty list, the form the days column uses for null.
        QCOMPARE(stored.streakDates().value_or(QList<QDateTime>()), days);
    }

    void deletingAnAbsentIdWritesNothingButNotifiesOnce()
    {
        StoreFixture f;
        f.notifier->addEvent(withId("a"));
        QVERIFY(f.box->flush());
        // File size after a's write, kept to show that deleting an unknown id appends nothing.
        const qint64 size = f.fileSize();
        QSignalSpy published(f.notifier.get(), &PlanEventsNotifier::stateChanged);
        f.notifier->deleteEvent(withId("missing"));
        // Deleting an absent id still emits stateChanged once, and the file does not grow.
        QTRY_COMPARE(published.size(), 1);
        QCOMPARE(f.fileSize(), size);
        f.notifier->deleteEvent(withId("a"));
        QTRY_COMPARE(published.size(), 2);
        QVERIFY(f.notifier->state().isEmpty());
    }

    void changesArePublishedOnceAfterTheLastWrite()
    {
        StoreFixture f;
        // Three puts in one call, committed before the spy is attached.
        f.notifier->applyChanges({withId("a"), withId("b"), withId("c")}, {});
        QVERIFY(f.box->flush());
        QSignalSpy published(f.notifier.get(), &PlanEventsNotifier::stateChanged);
        QString reported = "not called";
        // Two puts and two removals, one of them an unknown key; the callback runs once at the end
        // with an empty error, and by then the single stateChanged has already been emitted.
        f.notifier->applyChanges({withId("b", "new"), withId("d")}, {"a", "missing"},
                                 [&](const QString& error) {
                                     reported = error;
                                     QCOMPARE(published.size(), 1);
                                 });
        // Nothing is published synchronously while the writes are still pending.
        QCOMPARE(published.size(), 0);
        QTRY_COMPARE(reported, QString());
        QCOMPARE(published.size(), 1);
        // a is removed, b replaced, d added, and missing ignored.
        QCOMPARE(f.ids(), QStringList({"b", "c", "d"}));
        QCOMPARE(f.notifier->find("b")->title(), QString("new"));
        f.reopen();
        QCOMPARE(f.ids(), QStringList({"b", "c", "d"}));
    }

    void failedChangesAreReportedOnce()
    {
        StoreFixture f;
        f.notifier->addEvent(withId("a"));
        QVERIFY(f.box->flush());
        QSignalSpy published(f.notifier.get(), &PlanEventsNotifier::stateChanged);
        // Only writes fail, so each failed one is cut back whatever frames it was batched with.
        f.files->arm(1, boxtest::FaultyFileAccess::Mode::FromThenOn,
                     boxtest::FaultyFileAccess::Op::Write);
        QStringList reported;
        // With writes failing, the batch fails as a whole: the callback gets one non-empty error,
        // stateChanged fires once, and the published list keeps only a.
        f.notifier->applyChanges({withId("b"), withId("c")}, {"a"},
                                 [&](const QString& error) { reported << error; });
        QVERIFY(!f.box->flush());
        QCOMPARE(published.size(), 1);
        QCOMPARE(reported.size(), 1);
        QVERIFY(!reported.first().isEmpty());
        QCOMPARE(f.ids(), QStringList({"a"}));
        // Disarmed before reopening, so reading the file back is not hit by the fault.
        f.files->disarm();
        f.reopen();
        QCOMPARE(f.ids(), QStringList({"a"}));
    }

    // The published list after each kind of change, against the box it follows: the same events
    // in the same order, sharing the box's data, and find() reaching each of them.
    void publishedListIsTheBoxs_data()
    {
        QTest::addColumn<QList<PlanEvent>>("puts");
        QTest::addColumn<QStringList>("removals");
        QTest::addColumn<bool>("stray"); // an event stored under a key other than its id

        // Eighty new ids e00x to e79x, zero-padded to two digits so that they sort among the base
        // keys; for example, e10x lands right after e10.
        QList<PlanEvent> many;
        for (int i = 0; i < 80; ++i)
            many << withId(QStringLiteral("e%1x").arg(i, 2, 10, QChar('0')));
        // Base keys run from e10 to e90, so e05 sorts before all of them, e15 sits between e10 and
        // e20, and e95 comes after e90.
        QTest::newRow("new first") << QList{withId("e05")} << QStringList() << false;
        QTest::newRow("new between") << QList{withId("e15")} << QStringList() << false;
        QTest::newRow("new last") << QList{withId("e95")} << QStringList() << false;
        QTest::newRow("replaced") << QList{withId("e50", "new")} << QStringList() << false;
        // e00 is not in the base, so only e50 is removed.
        QTest::newRow("removed") << QList<PlanEvent>() << QStringList({"e50", "e00"}) << false;
        QTest::newRow("mixed") << QList{withId("e45"), withId("e10", "new")}
                               << QStringList({"e90", "e20"}) << false;
        QTest::newRow("more than are followed one by one") << many << QStringList({"e30"}) << false;
        // Puts an event with id a-stray under key e55, then also adds e15 and removes e20.
        QTest::newRow("stray event") << QList{withId("e15")} << QStringList({"e20"}) << true;
    }

    void publishedListIsTheBoxs()
    {
        QFETCH(QList<PlanEvent>, puts);
        QFETCH(QStringList, removals);
        QFETCH(bool, stray);
        StoreFixture f;
        QList<PlanEvent> base;
        // Nine base events: e10, e20 and so on up to e90.
        for (int i = 10; i < 100; i += 10)
            base << withId(QStringLiteral("e%1").arg(i));
        f.notifier->applyChanges(base, {});
        QVERIFY(f.box->flush());
        if (stray)
            f.box->put("e55", box::Value::object(withId("a-stray").boxObject()));
        f.notifier->applyChanges(puts, removals);
        QVERIFY(f.box->flush());

        const QList<PlanEvent>& state = f.notifier->state();
        // Walked together, the published list and the box entries must match in length, order and
        // shared object data.
        QCOMPARE(size_t(state.size()), f.box->entries().size());
        qsizetype i = 0;
        for (const auto& [key, value] : f.box->entries()) {
            QVERIFY(state[i].boxObject() == value.toObject());
            // find() looks up by event id, so for the stray row it must reach a-stray even though
            // that event is stored under e55.
            const auto found = f.notifier->find(state[i].id());
            QVERIFY2(found, qPrintable(state[i].id()));
            QVERIFY(found->boxObject() == value.toObject());
            ++i;
        }
        // Ids that sort before, between or after the stored keys, or that were removed or never
        // added, must not be found.
        for (const char* absent : {"e", "e00", "e25", "e99", "f"})
            QVERIFY2(!f.notifier->find(absent), absent);
        QCOMPARE(bool(f.notifier->find("a-stray")), stray);
    }

    // A write that fails after a list showing it was published: the next list leaves it out.
    void failedWritesLeaveTheNextPublishedList()
    {
        StoreFixture f;
        f.notifier->addEvent(withId("a"));
        QVERIFY(f.box->flush());
        // Writes are held, so b's write stays in flight while c and d queue behind it.
        f.files->holdWrites();
        f.notifier->addEvent(withId("b"));
        // Blocks until b's write has reached the file access, so c and d cannot join its batch.
        f.files->waitForHeldWrite();
        f.notifier->addEvent(withId("c"));
        f.notifier->addEvent(withId("d")); // written with c in one batch, which fails
        f.files->arm(2, boxtest::FaultyFileAccess::Mode::Once,
                     boxtest::FaultyFileAccess::Op::Write);
        QSignalSpy published(f.notifier.get(), &PlanEventsNotifier::stateChanged);
        // Releasing lets b complete and publish, then the batch with c and d fails, and flush()
        // reports that failure.
        f.files->releaseWrites();
        QVERIFY(!f.box->flush());
        QCOMPARE(published.size(), 1); // b's, while c and d were still pending
        f.files->disarm();
        f.notifier->addEvent(withId("e"));
        QVERIFY(f.box->flush());
        // e is written after the fault is disarmed; c and d never appear because their batch
        // failed.
        QCOMPARE(f.ids(), QStringList({"a", "b", "e"}));
    }

    void failedWriteKeepsThePublishedList()
    {
        StoreFixture f;
        f.notifier->addEvent(withId("a"));
        QVERIFY(f.box->flush());
        QSignalSpy published(f.notifier.get(), &PlanEventsNotifier::stateChanged);
        f.files->arm(1, boxtest::FaultyFileAccess::Mode::FromThenOn);
        f.notifier->addEvent(withId("b"));
        QVERIFY(!f.box->flush());
        // A failed single write publishes nothing, and the earlier list holding only a stays as it
        // was.
        QCOMPARE(published.size(), 0);
        QCOMPARE(f.ids(), QStringList({"a"}));
        QCOMPARE(f.box->keys().size(), 1); // the box rolled its memory back too
        f.files->disarm();
        f.reopen();
        QCOMPARE(f.ids(), QStringList({"a"}));
    }
};

QTEST_GUILESS_MAIN(TestPlanProvider)
#include "tst_plan_provider.moc"
