// Injected I/O failures: nothing durable is lost, nothing failed stays half-applied, and memory
// always equals the durable content plus the writes still pending.
#include "box_test_support.h"
#include "boxstore/box_store.h"
#include "faulty_file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

using namespace box;
using namespace boxtest;

using Content = std::map<QString, qint64>;
using Op = FaultyFileAccess::Op;
using Mode = FaultyFileAccess::Mode;

// QTest::addColumn and QFETCH need both of these types registered with the meta-type system, or
// the data columns holding a map and a callback cannot be declared.
Q_DECLARE_METATYPE(Content)
Q_DECLARE_METATYPE(std::function<void(Box*)>)

namespace {

// Only integer values are written in these tests, so each key maps to toInteger(), and the map
// orders the keys for comparison.
Content contentOf(const Box* box)
{
    Content content;
    for (const BoxKey& key : box->keys())
        content[key.text()] = box->get(key).toInteger();
    return content;
}

// Builds failure messages in key order; for example, {a:1, b:2} becomes "a=1 b=2".
QString describe(const Content& content)
{
    QStringList parts;
    for (const auto& [key, value] : content)
        parts << QStringLiteral("%1=%2").arg(key).arg(value);
    return parts.join(' ');
}

// What a fresh process would see.
Content reopened(const QString& dir, const QString& name)
{
    // This store is built without m_files, so a failure still armed on the faulty access cannot
    // touch this read. qFatal ends the whole run, since nothing after it could be compared.
    BoxStore store(dir);
    OpenError error;
    Box* box = store.openBox(name, &error);
    if (!box)
        qFatal("reopening failed: %s", qPrintable(error.message));
    const Content content = contentOf(box);
    box->close();
    return content;
}

} // namespace

class BoxFailuresTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // Shared with the store, so the test can arm, hold and release file operations while the store
    // is using them.
    std::shared_ptr<FaultyFileAccess> m_files;
    // Declared after m_tmp and m_files, so it is destroyed first and the store is gone before its
    // directory is removed.
    std::unique_ptr<BoxStore> m_store;

    QString dir() const { return m_tmp->path(); }
    QString boxPath() const { return dir() + "/box.data"; }

    // Starts each attempt from nothing: a new directory, a disarmed faulty access and a new store.
    // The fill is flushed here, so none of its file operations are counted once a failure is
    // armed.
    Box* freshBox(const std::function<void(Box*)>& fill)
    {
        // The old store must go before m_tmp is replaced, because replacing it deletes the
        // directory that store still uses.
        m_store.reset();
        m_tmp = std::make_unique<QTemporaryDir>();
        m_files = std::make_shared<FaultyFileAccess>();
        m_store = std::make_unique<BoxStore>(dir(), m_files);
        Box* box = m_store->openBox("box", nullptr);
        if (box && fill) {
            fill(box);
            box->flush();
        }
        return box;
    }

private slots:
    // Drops the store after each row, so its lock and pending writes cannot carry into the next
    // one.
    void cleanup() { m_store.reset(); }

    // Fails the 1st, 2nd, 3rd ... file operation of one write until the write gets through.
    void everyFailingOperationRollsBack_data()
    {
        QTest::addColumn<std::function<void(Box*)>>("fill");
        QTest::addColumn<std::function<void(Box*)>>("write");
        QTest::addColumn<Content>("before");
        QTest::addColumn<Content>("after");
        // Starting content shared by the first three rows: a=1 and b=2.
        const auto base = [](Box* b) {
            b->put("a", Value::integer(1));
            b->put("b", Value::integer(2));
        };
        QTest::newRow("replace") << std::function<void(Box*)>(base)
                                 << std::function<void(Box*)>(
                                        [](Box* b) { b->put("a", Value::integer(10)); })
                                 << Content{{"a", 1}, {"b", 2}} << Content{{"a", 10}, {"b", 2}};
        QTest::newRow("insert") << std::function<void(Box*)>(base)
                                << std::function<void(Box*)>(
                                       [](Box* b) { b->put("c", Value::integer(3)); })
                                << Content{{"a", 1}, {"b", 2}}
                                << Content{{"a", 1}, {"b", 2}, {"c", 3}};
        QTest::newRow("remove") << std::function<void(Box*)>(base)
                                << std::function<void(Box*)>([](Box* b) { b->remove("b"); })
                                << Content{{"a", 1}, {"b", 2}} << Content{{"a", 1}};
        // The 62nd write of a key triggers compaction: its failures must not undo the write.
        QTest::newRow("write that compacts") << std::function<void(Box*)>([](Box* b) {
            b->put("x", Value::integer(0));
            // With the row's 62nd write, 61 earlier frames of "k" become obsolete, one more than
            // the 60 a box keeps without compacting.
            for (int i = 1; i <= 61; ++i)
                b->put("k", Value::integer(i));
        }) << std::function<void(Box*)>([](Box* b) { b->put("k", Value::integer(62)); })
                                             << Content{{"x", 0}, {"k", 61}}
                                             << Content{{"x", 0}, {"k", 62}};
    }

    void everyFailingOperationRollsBack()
    {
        QFETCH(std::function<void(Box*)>, fill);
        QFETCH(std::function<void(Box*)>, write);
        QFETCH(Content, before);
        QFETCH(Content, after);
        int failedWrites = 0;
        // Each n fails a later operation than the previous attempt did. Every attempt gets a fresh
        // box, so the count covers only this write and its flush.
        for (int n = 1;; ++n) {
            // A cap, so a write that never gets through ends the test instead of looping forever.
            QVERIFY2(n < 50, "the write never got through");
            Box* box = freshBox(fill);
            QVERIFY(box);
            QCOMPARE(contentOf(box), before);
            // Armed only after the fill's flush, so n counts from the first operation of this
            // write.
            m_files->arm(n);
            write(box);
            const bool ok = box->flush();
            // Read before disarming, because arm() resets the failure count.
            const bool injected = m_files->failures() > 0;
            m_files->disarm();

            const Content now = contentOf(box);
            // All or nothing: a successful flush shows the new content, a failed one the old, and
            // never a mix of the two.
            QVERIFY2(now == (ok ? after : before),
                     qPrintable(QStringLiteral("n=%1: %2").arg(n).arg(describe(now))));
            box->close();
            // Disk must match memory, so a rollback is not only in memory and a success really is
            // durable.
            QVERIFY2(reopened(dir(), "box") == now,
                     qPrintable(QStringLiteral("n=%1: reopened %2, memory %3")
                                    .arg(n)
                                    .arg(describe(reopened(dir(), "box")), describe(now))));
            // An attempt that fails must not leave a "box.datac" compaction file behind.
            QVERIFY(!QFileInfo::exists(boxPath() + "c"));
            if (now == before)
                ++failedWrites;
            // Once no failure was injected, n has passed the last operation, so the write must
            // have landed and the search ends.
            if (!injected) {
                QCOMPARE(now, after);
                break;
            }
        }
        // At least one n must have reverted the write, or the row tested nothing.
        QVERIFY(failedWrites > 0);
    }

    // A batch fails while later writes wait behind it: they stay applied and get written.
    void laterPendingWritesSurviveAFailedBatch_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Content>("expected");
        QTest::addColumn<bool>("laterOk");
        QTest::newRow("one failure") << int(Mode::Once) << Content{{"a", 11}, {"c", 3}} << true;
        QTest::newRow("failing from then on")
            << int(Mode::FromThenOn) << Content{{"a", 1}} << false;
    }

    void laterPendingWritesSurviveAFailedBatch()
    {
        QFETCH(int, mode);
        QFETCH(Content, expected);
        QFETCH(bool, laterOk);
        Box* box = freshBox([](Box* b) { b->put("a", Value::integer(1)); });
        QStringList results;
        auto record = [&](const QString& e) { results << (e.isEmpty() ? "ok" : "failed"); };
        // The first put's write blocks at the gate, so the next two puts queue behind a batch that
        // is already in progress.
        m_files->holdWrites();
        box->put("a", Value::integer(10), record);
        m_files->waitForHeldWrite();
        box->put("a", Value::integer(11), record);
        box->put("c", Value::integer(3), record);
        // Pending writes show in memory before any of them reaches the file.
        QCOMPARE(contentOf(box), (Content{{"a", 11}, {"c", 3}}));
        // The held write calls failNow only after it is released, so it is the first write counted
        // from here. Once fails only that batch; FromThenOn also fails the writes queued behind
        // it.
        m_files->arm(1, Mode(mode), Op::Write);
        m_files->releaseWrites();
        // flush returns false because at least one completion carried an error.
        QVERIFY(!box->flush());
        const QString later = laterOk ? "ok" : "failed";
        QCOMPARE(results, (QStringList{"failed", later, later}));
        // With one failure the later writes still land (a=11, c=3). When every write fails, memory
        // falls back to the durable a=1.
        QCOMPARE(contentOf(box), expected);
        m_files->disarm();
        box->close();
        QCOMPARE(reopened(dir(), "box"), expected);
    }

    // Nine puts queue while the first put's write is held at the gate.
    void burstOfWritesSharesOneSync()
    {
        Box* box = freshBox({});
        QList<int> order;
        m_files->holdWrites();
        box->put("k0", Value::integer(0), [&](const QString&) { order << 0; });
        m_files->waitForHeldWrite();
        m_files->arm(0); // resets the sync count
        for (int i = 1; i < 10; ++i)
            box->put(QStringLiteral("k%1").arg(i), Value::integer(i),
                     [&, i](const QString&) { order << i; });
        m_files->releaseWrites();
        QVERIFY(box->flush());
        // The sync for k0 happens after arm(0), so it is counted: one sync for k0 plus one shared
        // by the nine makes 2.
        QCOMPARE(m_files->dataSyncs(), 2);
        QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // Frames reach the file in the order started.
        QByteArray expected;
        for (int i = 0; i < 10; ++i)
            expected += frame(QStringLiteral("k%1").arg(i), Value::integer(i));
        // Frames keep the order the puts were started in, k0 first, even though k0 waited at the
        // gate.
        QCOMPARE(readFile(boxPath()), expected);
    }

    // Each row fails one operation of the compaction started by the 62nd write of "k".
    void failedCompactionLeavesTheBoxAsItWas_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("nth");
        QTest::addColumn<bool>("shortRead");
        QTest::newRow("rename fails") << int(Op::Rename) << 1 << false;
        // The first counted write is the append of k=62 itself, which the checks below require to
        // succeed, so the second write is the compaction's.
        QTest::newRow("compaction file write fails") << int(Op::Write) << 2 << false;
        QTest::newRow("compaction file sync fails") << int(Op::Sync) << 1 << false;
        // With shortReads, the failing read returns half the file, so the box file looks shorter
        // than the frames it holds.
        QTest::newRow("box file shorter than its frames") << int(Op::ReadAll) << 1 << true;
    }

    void failedCompactionLeavesTheBoxAsItWas()
    {
        QFETCH(int, op);
        QFETCH(int, nth);
        QFETCH(bool, shortRead);
        // Sixty-one writes of one key leave 60 obsolete frames, not yet enough to compact.
        Box* box = freshBox([](Box* b) {
            for (int i = 1; i <= 61; ++i)
                b->put("k", Value::integer(i));
        });
        const QByteArray before = readFile(boxPath());
        m_files->arm(nth, Mode::Once, Op(op), shortRead);
        // The test also fails if this warning is never emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Compaction of .*box.data failed"));
        QString result = "not completed";
        box->put("k", Value::integer(62), [&](const QString& e) { result = e; });
        QVERIFY(box->flush());
        QCOMPARE(result, QString()); // the write itself is durable
        QCOMPARE(m_files->failures(), 1);
        // The box file is the old file plus the new frame; no compacted content replaced it.
        QCOMPARE(readFile(boxPath()), before + frame("k", Value::integer(62)));
        QVERIFY(!QFileInfo::exists(boxPath() + "c"));
        // All 61 obsolete frames are still counted, so the next write tries compaction again.
        QCOMPARE(box->obsoleteCount(), 61);

        m_files->disarm();
        box->put("k", Value::integer(63)); // compaction is tried again
        QVERIFY(box->flush());
        // After the retried compaction, only the live frame of the single key remains.
        QCOMPARE(readFile(boxPath()), frame("k", Value::integer(63)));
    }

    // Opening fails cleanly on any failing operation, and a later opening still recovers.
    void everyFailingOperationOfOpeningIsReported()
    {
        // The box file is a good frame followed by a frame cut short by 3 bytes. A leftover
        // compaction file holds just the good frame, so opening has to truncate the tail and clean
        // up the leftover.
        const QByteArray good = frame("a", Value::integer(1));
        for (int n = 1;; ++n) {
            QVERIFY(n < 30);
            m_store.reset();
            m_tmp = std::make_unique<QTemporaryDir>();
            writeFile(boxPath(), good + frame("b", Value::integer(2)).chopped(3));
            writeFile(boxPath() + "c", good);
            m_files = std::make_shared<FaultyFileAccess>();
            // Armed before the store exists, so any file operation made while the store is
            // constructed or the box is opened can be the one that fails.
            m_files->arm(n);
            m_store = std::make_unique<BoxStore>(dir(), m_files);
            OpenError error;
            Box* box = m_store->openBox("box", &error);
            const bool injected = m_files->failures() > 0;
            m_files->disarm();
            if (!box) {
                QVERIFY(injected);
                QCOMPARE(error.kind, OpenError::Kind::Io);
                QVERIFY(!error.message.isEmpty());
                // A failed opening may leave the damage in place but never cuts into the good
                // frame.
                QVERIFY(readFile(boxPath()).startsWith(good));
            } else {
                QCOMPARE(contentOf(box), (Content{{"a", 1}}));
                // A successful opening has truncated the cut-off frame.
                QCOMPARE(readFile(boxPath()), good);
                box->close();
            }
            // Whatever happened, a fresh store with unarmed file access still recovers a=1.
            QCOMPARE(reopened(dir(), "box"), (Content{{"a", 1}}));
            if (!injected)
                break;
        }
    }
};

QTEST_GUILESS_MAIN(BoxFailuresTest)
#include "tst_box_failures.moc"
