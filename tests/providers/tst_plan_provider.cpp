#include "../boxstore/faulty_file_access.h"
#include "boxstore/box_store.h"
#include "models/plan_event.g.h"
#include "providers/plan_provider.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(PlanEvent)

namespace {

QDateTime at(int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime);
}

// A plan events box in a temporary folder, reopened on demand to check what reached the file.
struct StoreFixture
{
    QTemporaryDir dir;
    std::shared_ptr<boxtest::FaultyFileAccess> files =
        std::make_shared<boxtest::FaultyFileAccess>();
    std::unique_ptr<box::BoxStore> store;
    box::Box* box = nullptr;
    std::unique_ptr<PlanEventsNotifier> notifier;

    StoreFixture() { reopen(); }

    void reopen()
    {
        notifier.reset();
        store.reset();
        store = std::make_unique<box::BoxStore>(dir.path(), files);
        auto adapter = std::make_shared<PlanEventAdapter>();
        store->registerAdapter(adapter);
        box::OpenError error;
        box = store->openBox("plan_events", &error, adapter.get());
        QVERIFY2(box, qPrintable(error.message));
        notifier = std::make_unique<PlanEventsNotifier>(box);
    }
    QStringList ids() const
    {
        QStringList result;
        for (const PlanEvent& e : notifier->state())
            result << e.id();
        return result;
    }
    qint64 fileSize() const { return QFileInfo(dir.filePath("plan_events.data")).size(); }
};

PlanEvent withId(const QString& id, const QString& title = "t")
{
    return PlanEvent({.id = id, .title = title});
}

PlanEvent habitWith(std::optional<QList<QDateTime>> days)
{
    return PlanEvent({.id = "h", .title = "h", .isHabit = true, .streakDates = days});
}

} // namespace

class TestPlanProvider : public QObject
{
    Q_OBJECT
private slots:
    void stateFollowsKeyOrderAcrossRestarts()
    {
        StoreFixture f;
        QVERIFY(f.notifier->state().isEmpty());
        QSignalSpy published(f.notifier.get(), &PlanEventsNotifier::stateChanged);
        for (const char* id : {"b", "a", "c"})
            f.notifier->addEvent(withId(id));
        QVERIFY(f.notifier->state().isEmpty()); // nothing is published before the write completes
        QTRY_COMPARE(published.size(), 3);
        QCOMPARE(f.ids(), QStringList({"a", "b", "c"}));
        f.reopen();
        QCOMPARE(f.ids(), QStringList({"a", "b", "c"}));
    }

    void addingTheSameIdReplaces()
    {
        StoreFixture f;
        f.notifier->addEvent(withId("a", "old"));
        f.notifier->addEvent(withId("a").copyWith({.title = QString("new")}));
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
        QTest::newRow("task ignores a date") << task << at(5) << true << QList<QDateTime>();
        QTest::newRow("habit without date flips isCompleted")
            << habitWith(std::nullopt) << QDateTime() << true << QList<QDateTime>();
        QTest::newRow("habit with null days gets one")
            << habitWith(std::nullopt) << at(5, 15, 30) << false << QList<QDateTime>{at(5)};
        QTest::newRow("checked day is removed whatever its time")
            << habitWith(QList<QDateTime>{at(4), at(5), at(5, 9)}) << at(5, 15, 30) << false
            << QList<QDateTime>{at(4)};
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
        f.notifier->toggleComplete(event, date.isValid() ? std::optional(date) : std::nullopt);
        QVERIFY(f.box->flush());
        const PlanEvent stored = f.notifier->state().first();
        QCOMPARE(stored.isCompleted(), completed);
        QCOMPARE(stored.streakDates().value_or(QList<QDateTime>()), days);
    }

    void deletingAnAbsentIdWritesNothingButNotifiesOnce()
    {
        StoreFixture f;
        f.notifier->addEvent(withId("a"));
        QVERIFY(f.box->flush());
        const qint64 size = f.fileSize();
        QSignalSpy published(f.notifier.get(), &PlanEventsNotifier::stateChanged);
        f.notifier->deleteEvent(withId("missing"));
        QTRY_COMPARE(published.size(), 1);
        QCOMPARE(f.fileSize(), size);
        f.notifier->deleteEvent(withId("a"));
        QTRY_COMPARE(published.size(), 2);
        QVERIFY(f.notifier->state().isEmpty());
    }

    void changesArePublishedOnceAfterTheLastWrite()
    {
        StoreFixture f;
        f.notifier->applyChanges({withId("a"), withId("b"), withId("c")}, {});
        QVERIFY(f.box->flush());
        QSignalSpy published(f.notifier.get(), &PlanEventsNotifier::stateChanged);
        QString reported = "not called";
        f.notifier->applyChanges({withId("b", "new"), withId("d")}, {"a", "missing"},
                                 [&](const QString& error) {
                                     reported = error;
                                     QCOMPARE(published.size(), 1);
                                 });
        QCOMPARE(published.size(), 0);
        QTRY_COMPARE(reported, QString());
        QCOMPARE(published.size(), 1);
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
        // Only writes fail, so the file is cut back to its last complete frame.
        f.files->arm(1, boxtest::FaultyFileAccess::Mode::FromThenOn,
                     boxtest::FaultyFileAccess::Op::Write);
        QStringList reported;
        f.notifier->applyChanges({withId("b"), withId("c")}, {"a"},
                                 [&](const QString& error) { reported << error; });
        QVERIFY(!f.box->flush());
        QCOMPARE(published.size(), 1);
        QCOMPARE(reported.size(), 1);
        QVERIFY(!reported.first().isEmpty());
        QCOMPARE(f.ids(), QStringList({"a"}));
        f.files->disarm();
        f.reopen();
        QCOMPARE(f.ids(), QStringList({"a"}));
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
