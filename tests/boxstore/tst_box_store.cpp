// Opening, writing, closing and compacting boxes on the real file system.
#include "box_test_support.h"
#include "boxstore/box_snapshot.h"
#include "boxstore/box_store.h"
#include "boxstore/file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace box;
using namespace boxtest;

namespace {

// Whether some other open file could take the lock right now.
bool lockIsFree(const QString& path)
{
    // O_CREAT means a missing lock file counts as free but is created by this check. The
    // non-blocking flock fails at once if another open file holds the lock, and closing the
    // descriptor drops any lock this check took.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT, 0644);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

// Turns a braced mix of text and unsigned numbers into BoxKeys, so the list can be compared with
// keys().
QList<BoxKey> keysOf(std::initializer_list<BoxKey> keys)
{
    return QList<BoxKey>(keys);
}

// What can stand in a box file's place besides a regular file. Returns false when it could not
// be made. A socket file stays after its descriptor is closed.
bool makeSpecialFile(const QString& kind, const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // Each kind is made so that the path itself has that file type. The character device is a
    // symbolic link to /dev/null, which resolves to one.
    if (kind == "directory")
        return QDir().mkdir(path);
    if (kind == "FIFO")
        return ::mkfifo(native.constData(), 0644) == 0;
    if (kind == "character device")
        return QFile::link("/dev/null", path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address{} zeroed sun_path, so a path shorter than the buffer keeps a terminating zero. A
    // path of exactly the buffer's size would lose it, hence >=.
    if (size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    // Binding creates the socket file at the path, and closing the descriptor does not remove it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// The real file system, except that after its first whole-file read the box file gets `rest`
// appended: an owner finishing a frame while a reader looks.
class AppendAfterFirstRead : public PosixFileAccess
{
public:
    AppendAfterFirstRead(QString path, QByteArray rest)
        : m_path(std::move(path))
        , m_rest(std::move(rest))
    {}
    // reads counts every call, so a test can see how many times a snapshot read the file.
    int readAll(int fd, QByteArray& bytes) override
    {
        const int e = PosixFileAccess::readAll(fd, bytes);
        // Appending after the first read means that read sees the cut-off bytes and a second read
        // sees the completed file. With an empty rest, a retry sees exactly the same bytes.
        if (++reads == 1 && !m_rest.isEmpty()) {
            QFile file(m_path);
            if (!file.open(QIODevice::Append) || file.write(m_rest) != m_rest.size())
                qFatal("cannot append to %s", qPrintable(m_path));
        }
        return e;
    }
    int reads = 0;

private:
    QString m_path;
    QByteArray m_rest;
};

} // namespace

class BoxStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_dir;

    std::unique_ptr<BoxStore> newStore()
    {
        // Registers NoteAdapter so the note values these tests write can be encoded and decoded.
        auto store = std::make_unique<BoxStore>(m_dir);
        store->registerAdapter(std::make_shared<NoteAdapter>());
        return store;
    }
    // The default name is "settings", which gives "settings.data" in m_dir.
    QString boxPath(const QString& name = "settings") const { return m_dir + "/" + name + ".data"; }

private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        // This subdirectory is not created here. Opening must make it, and a snapshot of a missing
        // box must leave it absent.
        m_dir = m_tmp->path() + "/documents";
    }

    void fileNamesFollowTheBoxName()
    {
        // The trailing slash is dropped from the home directory. The box name is lowercased in
        // every derived file name, and the compaction file is the box file's name plus "c".
        BoxStore store(m_tmp->path() + "/a/b/");
        QCOMPARE(store.homeDirectory(), m_tmp->path() + "/a/b");
        QCOMPARE(BoxStore::boxFileName("Plan_Events"), QStringLiteral("plan_events.data"));
        QCOMPARE(store.boxFilePath("Plan_Events"), m_tmp->path() + "/a/b/plan_events.data");
        QCOMPARE(store.lockFilePath("Plan_Events"), m_tmp->path() + "/a/b/plan_events.lock");
        QCOMPARE(store.compactionFilePath("Plan_Events"), m_tmp->path() + "/a/b/plan_events.datac");

        OpenError error;
        Box* box = store.openBox("Plan_Events", &error);
        QVERIFY2(box, qPrintable(error.message));
        QCOMPARE(box->name(), QStringLiteral("plan_events"));
        QVERIFY(QFileInfo::exists(store.boxFilePath("plan_events")));
        QVERIFY(QFileInfo::exists(store.lockFilePath("plan_events")));
        // Opening again under any case of the name returns the same Box object, not a second one.
        QCOMPARE(store.openBox("PLAN_EVENTS", &error), box);
        QCOMPARE(store.box("plan_events"), box);
    }

    void boxNameThatIsAPathIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        // Each of these names a file outside the home directory, or no file at all, and must be
        // refused with an Io error.
        QTest::newRow("parent") << "../escape";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }

    void boxNameThatIsAPathIsRefused()
    {
        QFETCH(QString, name);
        BoxStore store(m_dir);
        OpenError error;
        QVERIFY(!store.openBox(name, &error));
        QCOMPARE(error.kind, OpenError::Kind::Io);
        // The refused name created nothing beside the home directory.
        QVERIFY(!QFileInfo::exists(m_tmp->path() + "/escape.data"));
    }

    void entriesAreInKeyOrderAndSurviveReopening()
    {
        const QString astral = QString::fromUcs4(U"\U0001F600"); // UTF-16 D83D DE00
        const QString fullWidth = QString(QChar(0xFF01));        // after it in code points
        {
            auto store = newStore();
            Box* box = store->openBox("settings", nullptr);
            QVERIFY(box);
            // Integer and text keys are put in no particular order. Each value is the key's own
            // text, so values() shows the order as well.
            for (const BoxKey& key : keysOf({"b", fullWidth, 5u, "a", astral, "B", 1u}))
                box->put(key, Value::text(key.toString()));
            box->put("n", note("x", 7));
            QVERIFY(box->flush());
            box->close();
        }
        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        QVERIFY(box);
        // Integer keys come first, ascending, then text keys by UTF-16 unit: "B" (0x42) before "a"
        // (0x61), and the emoji, whose first unit is 0xD83D, before U+FF01.
        const QList<BoxKey> expected = keysOf({1u, 5u, "B", "a", "b", "n", astral, fullWidth});
        QCOMPARE(box->keys().size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(box->keys()[i] == expected[i], qPrintable(box->keys()[i].toString()));
        QCOMPARE(box->values().first().toText(), QStringLiteral("1"));
        QCOMPARE(box->get("b").toText(), QStringLiteral("b"));
        QCOMPARE(asNote(box->get("n"))->number, 7);
        // A missing key reads as a null value, and contains() returns false for it.
        QVERIFY(box->get("missing").isNull() && !box->contains("missing"));
    }

    // What a holder of a copy of the entries reads to follow the box one key at a time.
    void changesNameTheKeysWrittenSinceTheLastLook()
    {
        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        QVERIFY(box);
        const auto keysChanged = [box] {
            // takeChanges() clears what it returns, so each call reports only what happened since
            // the previous call.
            const Box::Changes changes = box->takeChanges();
            QStringList keys;
            for (const BoxKey& key : changes.keys)
                keys << key.toString();
            return changes.all ? QStringList{"all"} : keys;
        };
        QCOMPARE(keysChanged(), QStringList());
        box->put("c", Value::integer(1));
        box->put("a", Value::integer(2));
        box->put("b", Value::integer(3)); // between the two, in memory at once
        box->remove("c");
        box->remove("absent");
        // Keys appear in the order written, with "c" twice for its put and its removal; removing
        // the absent key recorded nothing.
        QCOMPARE(keysChanged(), QStringList({"c", "a", "b", "c"}));
        QCOMPARE(keysChanged(), QStringList());
        QCOMPARE(box->keys(), keysOf({"a", "b"}));
        QCOMPARE(box->entries().size(), size_t(2));
        QCOMPARE(box->entries().begin()->second.toInteger(), 2);

        // Past 64 keys (or a sixteenth of a larger box) a whole reread is cheaper.
        for (int i = 0; i < 65; ++i)
            box->put(QString::number(i), Value::integer(i));
        // Sixty-five new keys pass the limit of 64, so the record collapses to "all".
        QCOMPARE(keysChanged(), QStringList({"all"}));
        box->rereadAcross([] {});
        // After rereadAcross, the next look again reports "all".
        QCOMPARE(keysChanged(), QStringList({"all"}));
        QVERIFY(box->flush());
    }

    void completionsRunInOrderOnTheOwningThread()
    {
        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        QVERIFY(box);
        QList<int> order;
        bool allOnOwner = true;
        for (int i = 0; i < 20; ++i) {
            // Each completion records its index and whether it ran on the test object's thread.
            auto done = [&, i](const QString& error) {
                QVERIFY(error.isEmpty());
                order.append(i);
                allOnOwner = allOnOwner && QThread::currentThread() == thread();
            };
            // Every third write removes the key put just before it: at i=2 key "1" goes, at i=5
            // key "4".
            if (i % 3 == 2)
                box->remove(QString::number(i - 1), done);
            else
                box->put(QString::number(i), Value::integer(i), done);
            // Key i was put unless i % 3 == 2; in that case it was never written.
            QCOMPARE(box->contains(QString::number(i)), i % 3 != 2); // memory changes at once
        }
        // Completions arrive only while the event loop runs, so QTRY_COMPARE spins the loop until
        // all 20 have come.
        QTRY_COMPARE(order.size(), 20); // delivered by the event loop
        QCOMPARE(order, [] {
            QList<int> l;
            for (int i = 0; i < 20; ++i)
                l.append(i);
            return l;
        }());
        QVERIFY(allOnOwner);
    }

    void removingAnAbsentKeyWritesNothing()
    {
        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        box->put("k", Value::integer(1));
        QVERIFY(box->flush());
        // This is the size of the file holding the single frame of k=1.
        const qint64 size = QFileInfo(boxPath()).size();
        QString result = "not called";
        box->remove("absent", [&](const QString& error) { result = error; });
        QVERIFY(box->flush());
        // Removing an absent key still completes with an empty error but adds no bytes.
        QCOMPARE(result, QString());
        QCOMPARE(QFileInfo(boxPath()).size(), size);
        box->remove("k");
        QVERIFY(box->flush());
        // Removing a present key appends exactly one deletion frame.
        QCOMPARE(QFileInfo(boxPath()).size(), size + deletionFrame("k").size());
    }

    void obsoleteFramesAreCounted()
    {
        {
            auto store = newStore();
            Box* box = store->openBox("settings", nullptr);
            box->put("a", Value::integer(1));
            box->put("a", Value::integer(2)); // replaces
            box->put("b", Value::integer(1));
            box->remove("a");       // deletes
            box->remove("a");       // absent: no frame
            box->put("c", Value()); // a null value is a value
            QVERIFY(box->flush());
            // Five frames were written and two entries are live (b, and c with its null value).
            // The reopened box must report the same count of 2.
            QCOMPARE(box->obsoleteCount(), 2);
            QCOMPARE(box->length(), 2);
            box->close();
        }
        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        QCOMPARE(box->obsoleteCount(), 2);
        QVERIFY(box->contains("c"));
    }

    // Writes as "+key" (a put of the write's number) or "-key", after the keys of `before`.
    void batchLeavesWhatOneByOneWritesLeave_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<bool>("compacts");
        QTest::newRow("new keys out of order")
            << QStringList{"b", "d"} << QStringList{"+e", "+a", "+c", "+0"} << false;
        QTest::newRow("replaced and removed")
            << QStringList{"a", "b", "c"} << QStringList{"+b", "-a", "+d", "-c"} << false;
        QTest::newRow("one key again and again")
            << QStringList{"a"} << QStringList{"+x", "-x", "+x", "+a", "-a"} << false;
        QTest::newRow("removals of absent keys")
            << QStringList{} << QStringList{"-q", "+q", "-q", "-q"} << false;
        QTest::newRow("every key removed")
            << QStringList{"a", "b", "c"} << QStringList{"-c", "-b", "-a"} << false;
        // Seventy rewrites of "k", on top of its earlier frame, leave far more than 60 obsolete
        // frames. The batched box therefore compacts once after the batch, while the single box
        // compacts partway through its writes.
        QStringList rewrites(70, "+k"); // enough obsolete frames to compact after the batch
        rewrites << "+j";
        QTest::newRow("compaction after it") << QStringList{"k", "m"} << rewrites << true;
    }

    void batchLeavesWhatOneByOneWritesLeave()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, writes);
        QFETCH(bool, compacts);
        QList<Box::Write> batch;
        for (int i = 0; i < writes.size(); ++i) {
            // The first character picks put or remove. A put stores the write's index, so "+e" at
            // index 0 stores 0.
            const QString key = writes[i].mid(1);
            batch.append(
                {key, writes[i][0] == u'+' ? std::optional(Value::integer(i)) : std::nullopt});
        }
        auto store = newStore();
        Box* single = store->openBox("single", nullptr);
        Box* batched = store->openBox("batched", nullptr);
        for (Box* box : {single, batched}) {
            for (const QString& key : before)
                box->put(key, Value::text(key));
            QVERIFY(box->flush());
        }
        for (const Box::Write& write : batch) {
            write.value ? single->put(write.key, *write.value) : single->remove(write.key);
            // Flushing after each write gives one write per sync, the reference the batch is
            // compared against.
            QVERIFY(single->flush()); // one write per sync
        }
        int completions = 0;
        batched->writeAll(batch, [&](const QString& error) {
            QCOMPARE(error, QString());
            ++completions;
        });
        QVERIFY(batched->flush());
        // There is one completion per write in the batch, including removals of absent keys.
        QCOMPARE(completions, batch.size());

        const auto contents = [](const Box* box) {
            QStringList entries;
            for (const auto& [key, value] : box->entries())
                entries << key.toString() + "=" +
                               (value.kind() == Value::Kind::Text
                                    ? value.toText()
                                    : QString::number(value.toInteger()));
            return entries;
        };
        const QStringList expected = contents(single);
        QCOMPARE(contents(batched), expected);
        if (compacts) { // at another write than one by one
            QCOMPARE(batched->obsoleteCount(), 0);
        } else {
            // Without compaction, both ways must produce the same obsolete count and
            // byte-identical files.
            QCOMPARE(batched->obsoleteCount(), single->obsoleteCount());
            QCOMPARE(readFile(boxPath("batched")), readFile(boxPath("single")));
        }
        // The writer's index of live frames: the file, compacted or not, reads back the same.
        batched->close();
        auto reopened = newStore();
        // A fresh store reads the batched file back to the same entries.
        QCOMPARE(contents(reopened->openBox("batched", nullptr)), expected);
    }

    void compactsAfterThe62ndWriteOfOneKey()
    {
        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        box->put("first", Value::integer(0));
        // Together with "first", 61 frames of "k" leave 60 of them obsolete.
        for (int i = 1; i <= 61; ++i)
            box->put("k", Value::integer(i));
        QVERIFY(box->flush());
        QCOMPARE(box->obsoleteCount(), 60); // 60 is not more than 60
        box->put("k", Value::integer(62));
        QVERIFY(box->flush());
        // The 62nd write makes 61 obsolete, which is over 60, and compaction drops all of them.
        QCOMPARE(box->obsoleteCount(), 0);
        // Live frames byte for byte, in their old file order.
        QCOMPARE(readFile(boxPath()),
                 frame("first", Value::integer(0)) + frame("k", Value::integer(62)));
        // No compaction file is left once the compacted file has replaced the box file.
        QVERIFY(!QFileInfo::exists(store->compactionFilePath("settings")));

        // The box keeps appending to the compacted file.
        box->put("after", Value::integer(1));
        QVERIFY(box->flush());
        box->close();
        auto reopened = newStore();
        Box* again = reopened->openBox("settings", nullptr);
        // The three live entries are first, k and after.
        QCOMPARE(again->length(), 3);
        QCOMPARE(again->get("k").toInteger(), 62);
    }

    void compactionFileIsCleanedUpOnOpening_data()
    {
        QTest::addColumn<bool>("boxFile");
        QTest::addColumn<bool>("compactionFile");
        QTest::addColumn<qint64>("expected"); // value of "k" after opening, -1 for none
        // Value 1 shows the box file's content was kept; value 2 shows the content came from the
        // compaction file.
        QTest::newRow("both: the box file wins") << true << true << qint64(1);
        QTest::newRow("only the compaction file: restored") << false << true << qint64(2);
        QTest::newRow("neither: an empty box") << false << false << qint64(-1);
    }

    void compactionFileIsCleanedUpOnOpening()
    {
        QFETCH(bool, boxFile);
        QFETCH(bool, compactionFile);
        QFETCH(qint64, expected);
        QDir().mkpath(m_dir);
        if (boxFile)
            writeFile(boxPath(), frame("k", Value::integer(1)));
        if (compactionFile)
            writeFile(boxPath() + "c", frame("k", Value::integer(2)));
        // The restore warning is expected only when the compaction file stands alone, and the test
        // fails if it is not emitted.
        if (compactionFile && !boxFile)
            QTest::ignoreMessage(QtWarningMsg, "Restoring compacted file.");

        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        QVERIFY(box);
        // In every row, opening leaves no compaction file and a box file in place, even when
        // neither existed before.
        QVERIFY(!QFileInfo::exists(boxPath() + "c"));
        QVERIFY(QFileInfo::exists(boxPath()));
        QCOMPARE(box->contains("k") ? box->get("k").toInteger() : -1, expected);
    }

    void damagedTailIsTruncatedOnOpening()
    {
        QDir().mkpath(m_dir);
        const QByteArray good = frame("a", Value::integer(1)) + frame("b", Value::integer(2));
        // The third frame lacks its last 2 bytes, a tail that opening must cut away with a
        // warning.
        writeFile(boxPath(), good + frame("c", Value::integer(3)).chopped(2));
        QTest::ignoreMessage(QtWarningMsg, "Recovering corrupted box.");
        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        QVERIFY(box);
        QCOMPARE(box->keys(), keysOf({"a", "b"}));
        QCOMPARE(readFile(boxPath()), good);
        // The next frame starts exactly where the damaged tail began.
        box->put("d", Value::integer(4)); // appended where the damage was
        QVERIFY(box->flush());
        QCOMPARE(readFile(boxPath()), good + frame("d", Value::integer(4)));
    }

    void undecodableFrameFailsOpeningAndLeavesTheFileAlone()
    {
        QDir().mkpath(m_dir);
        const QByteArray first = frame("a", Value::integer(1));
        // An undecodable frame, then a damaged tail that must not be truncated either.
        const QByteArray file = first + rawFrame(QByteArray::fromHex("01016b0d")) + "\x05";
        writeFile(boxPath(), file);
        auto store = newStore();
        OpenError error;
        QVERIFY(!store->openBox("settings", &error));
        QCOMPARE(error.kind, OpenError::Kind::Undecodable);
        QVERIFY2(error.message.contains(boxPath()), qPrintable(error.message));
        // The message names the offset where the bad frame starts, which equals the size of the
        // frame before it.
        QVERIFY2(error.message.contains(QString::number(first.size())), qPrintable(error.message));
        QVERIFY(error.message.contains("unknown value type 13"));
        // Unlike a damaged tail, an undecodable frame leaves the file untouched, the stray byte
        // included.
        QCOMPARE(readFile(boxPath()), file);
        // A failed opening must release the lock and register no box.
        QVERIFY(lockIsFree(store->lockFilePath("settings")));
        QVERIFY(!store->box("settings"));
    }

    void lockHeldByAnotherProcessRefusesOpening()
    {
        QDir().mkpath(m_dir);
        const QString lockPath = m_dir + "/settings.lock";
        // ready carries the child's one-byte lock result to the parent; release tells the child
        // when it may exit.
        int ready[2], release[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
        const pid_t child = ::fork();
        // The child opens the lock file for itself, so its flock conflicts with the store as
        // another process's would. It ends with _exit, so it runs none of the forked copy's
        // destructors or exit handlers.
        if (child == 0) {
            const int fd =
                ::open(QFile::encodeName(lockPath).constData(), O_WRONLY | O_CREAT, 0644);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
            (void)!::write(ready[1], &ok, 1);
            char c;
            (void)!::read(release[0], &c, 1);
            ::_exit(0);
        }
        QVERIFY(child > 0);
        char locked = 0;
        QCOMPARE(::read(ready[0], &locked, 1), 1);
        // A value of 1 means the child holds the lock; otherwise the rest of the test would prove
        // nothing.
        QCOMPARE(locked, char(1));

        auto store = newStore();
        OpenError error;
        QVERIFY(!store->openBox("settings", &error));
        QCOMPARE(error.kind, OpenError::Kind::Locked);
        QVERIFY(QFileInfo::exists(lockPath)); // someone else's lock file stays

        const char go = 1;
        // Releasing the child and waiting for it to exit drops its lock, so the last opening must
        // succeed.
        QCOMPARE(::write(release[1], &go, 1), 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
        QVERIFY(store->openBox("settings", &error));
    }

    void typedBoxRefusesOtherValues()
    {
        // Set once the second store has its adapter; that registered adapter is then passed to
        // openBox as the box's type.
        const NoteAdapter* noteType = nullptr;
        {
            auto store = newStore();
            Box* box = store->openBox("notes", nullptr);
            box->put("n", note("a", 1));
            // An integer stored under "bad" makes the box unfit for the note type.
            box->put("bad", Value::integer(1));
            QVERIFY(box->flush());
            box->close();
        }
        auto store = std::make_unique<BoxStore>(m_dir);
        auto adapter = std::make_shared<NoteAdapter>();
        noteType = adapter.get();
        store->registerAdapter(adapter);
        OpenError error;
        // With "bad" present, the typed opening is refused as WrongType, and the message names the
        // file.
        QVERIFY(!store->openBox("notes", &error, noteType));
        QCOMPARE(error.kind, OpenError::Kind::WrongType);
        QVERIFY(error.message.contains("notes.data"));

        // An untyped opening still works and can remove the offending entry; closing it lets the
        // typed opening take the box.
        Box* untyped = store->openBox("notes", &error);
        untyped->remove("bad");
        untyped->close();
        Box* typed = store->openBox("notes", &error, noteType);
        QVERIFY2(typed, qPrintable(error.message));
        QString result;
        typed->put("x", Value::text("not a note"), [&](const QString& e) { result = e; });
        // A value that is not a note fails at flush in a typed box and never enters memory.
        QVERIFY(!typed->flush());
        QVERIFY(!result.isEmpty());
        QVERIFY(!typed->contains("x"));
    }

    void writesThatCannotBeEncodedFailWithoutAFrame_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<Value>("value");
        const Value n = note("n", 1);
        Value nested = Value::integer(1);
        // Seventy levels of single-element lists wrap one integer.
        for (int i = 0; i < 70; ++i)
            nested = Value::list({nested});
        // Each U+00E9 takes 2 UTF-8 bytes, so 128 of them make 256 bytes.
        QTest::newRow("key of 256 UTF-8 bytes") << QString(128, QChar(0x00e9)) << true << n;
        // Without a registered NoteAdapter, the note value cannot be encoded.
        QTest::newRow("object without adapter") << "k" << false << n;
        // Each of these would make the box refuse to open from then on.
        QTest::newRow("date-time beyond the readable range")
            << "k" << true
            << Value::dateTime(QDateTime::fromMSecsSinceEpoch(8'700'000'000'000'000, Qt::UTC));
        QTest::newRow("values nested too deeply") << "k" << true << nested;
        QTest::newRow("nulls over the memory cap")
            << "k" << true << Value::list(ValueList(100'000, Value()));
    }

    void writesThatCannotBeEncodedFailWithoutAFrame()
    {
        QFETCH(QString, key);
        QFETCH(bool, registered);
        QFETCH(Value, value);
        BoxStore store(m_dir);
        if (registered)
            store.registerAdapter(std::make_shared<NoteAdapter>());
        Box* box = store.openBox("settings", nullptr);
        box->put("before", Value::integer(1));
        QString result;
        box->put(key, value, [&](const QString& e) { result = e; });
        box->put("after", Value::integer(2));
        // The refused value never appears in memory, while the writes around it are unaffected.
        QVERIFY(!box->contains(key));
        QVERIFY(!box->flush());
        QVERIFY(!result.isEmpty());
        // Only the two good frames appear, back to back: the failed write left no bytes between
        // them.
        QCOMPARE(readFile(boxPath()),
                 frame("before", Value::integer(1)) + frame("after", Value::integer(2)));
    }

    void closedBoxReleasesItsLockAndRefusesWrites()
    {
        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        box->put("k", Value::integer(1));
        // The close happens without a flush, yet the file check below shows k=1 was written.
        box->close();
        QVERIFY(!box->isOpen());
        // Closing removes the lock file, and the store no longer knows the box.
        QVERIFY(!QFileInfo::exists(store->lockFilePath("settings")));
        QVERIFY(!store->box("settings"));
        QString result;
        box->put("k", Value::integer(2), [&](const QString& e) { result = e; });
        QVERIFY(!box->flush());
        QCOMPARE(result, QStringLiteral("Box has already been closed."));
        // The refused write leaves memory as it was.
        QCOMPARE(box->get("k").toInteger(), 1);
        QCOMPARE(readFile(boxPath()), frame("k", Value::integer(1)));

        // Opening again gives an open box, while the old pointer stays usable and closed.
        Box* reopened = store->openBox("settings", nullptr);
        QVERIFY(reopened && reopened->isOpen());
        QCOMPARE(reopened->get("k").toInteger(), 1);
        QVERIFY(!box->isOpen()); // the closed box stays a valid, closed object
    }

    // A link in the box file's place stays a link; what it names gets the writes and compaction.
    void linkedBoxFileStaysALinkThroughCompaction_data()
    {
        // The link in the box file's place first; "@" stands for the test's temporary directory.
        QTest::addColumn<QStringList>("links");
        QTest::newRow("relative link") << QStringList{"../elsewhere/real.data"};
        QTest::newRow("absolute link") << QStringList{"@/elsewhere/real.data"};
        QTest::newRow("link to a link") << QStringList{"../elsewhere/middle.data", "real.data"};
    }

    void linkedBoxFileStaysALinkThroughCompaction()
    {
        QFETCH(QStringList, links);
        const QString elsewhere = m_tmp->path() + "/elsewhere";
        const QString target = elsewhere + "/real.data";
        QDir().mkpath(m_dir);
        QDir().mkpath(elsewhere);
        writeFile(target, frame("first", Value::integer(0)));
        // A relative target resolves from the link's own directory, so "../elsewhere" from the
        // documents directory reaches the test's elsewhere directory.
        QVERIFY(QFile::link(links[0].replace('@', m_tmp->path()), boxPath()));
        if (links.size() > 1)
            QVERIFY(QFile::link(links[1], elsewhere + "/middle.data"));

        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        QVERIFY(box);
        // With "first" already in the file, 62 writes of "k" leave 61 obsolete frames, enough to
        // compact.
        for (int i = 1; i <= 62; ++i)
            box->put("k", Value::integer(i));
        QVERIFY(box->flush());
        QCOMPARE(box->obsoleteCount(), 0); // compacted
        box->put("after", Value::integer(1));
        QVERIFY(box->flush());

        const QByteArray expected = frame("first", Value::integer(0)) +
                                    frame("k", Value::integer(62)) +
                                    frame("after", Value::integer(1));
        // Compaction rewrote the target's content but kept every link a link.
        QVERIFY(QFileInfo(boxPath()).isSymLink());
        if (links.size() > 1)
            QVERIFY(QFileInfo(elsewhere + "/middle.data").isSymLink());
        QCOMPARE(readFile(target), expected);
        QVERIFY(QFileInfo::exists(m_dir + "/settings.lock")); // beside the name the user sees
        // QDir::System makes the listing include links and special files, so a leftover of any
        // kind would show up.
        QCOMPARE(QDir(m_dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 (QStringList{"settings.data", "settings.lock"}));
        box->close();

        const BoxSnapshot snapshot = readBoxSnapshot(m_dir, "settings", AdapterRegistry());
        // A snapshot reports the resolved target's path, not the link's.
        QCOMPARE(snapshot.filePath, QFileInfo(target).canonicalFilePath());
        QCOMPARE(snapshot.scan.entries.size(), size_t(3));
        Box* reopened = store->openBox("settings", nullptr);
        QVERIFY(reopened);
        QCOMPARE(reopened->get("k").toInteger(), 62);
    }

    void compactionFileBesideALinksTargetIsRestoredThere()
    {
        const QString elsewhere = m_tmp->path() + "/elsewhere";
        QDir().mkpath(m_dir);
        QDir().mkpath(elsewhere);
        writeFile(elsewhere + "/real.datac", frame("k", Value::integer(2)));
        // The link names a file that does not exist yet; the compaction file lies beside that
        // target.
        QVERIFY(QFile::link(elsewhere + "/real.data", boxPath())); // dangling until restored
        QTest::ignoreMessage(QtWarningMsg, "Restoring compacted file.");
        auto store = newStore();
        Box* box = store->openBox("settings", nullptr);
        QVERIFY(box);
        QCOMPARE(box->get("k").toInteger(), 2);
        QVERIFY(QFileInfo(boxPath()).isSymLink());
        QCOMPARE(readFile(elsewhere + "/real.data"), frame("k", Value::integer(2)));
        // After the restore the target holds the compacted frame, the compaction file beside it is
        // gone, and the link itself is untouched.
        QVERIFY(!QFileInfo::exists(elsewhere + "/real.datac"));
    }

    // Neither opening nor a snapshot may wait on, read from or write to anything but a file.
    void nonRegularFileInTheBoxFilesPlaceFailsAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"directory", "FIFO", "character device", "socket"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void nonRegularFileInTheBoxFilesPlaceFailsAtOnce()
    {
        QFETCH(QString, kind);
        QDir().mkpath(m_dir);
        // If the special file cannot be made, the row fails here instead of testing nothing.
        QVERIFY(makeSpecialFile(kind, boxPath()));

        auto store = newStore();
        OpenError error;
        QVERIFY(!store->openBox("settings", &error));
        QCOMPARE(error.kind, OpenError::Kind::Io);
        // The message names both the path and the kind of file found there.
        QVERIFY2(error.message.contains(boxPath()) && error.message.contains(kind),
                 qPrintable(error.message));
        QVERIFY(lockIsFree(store->lockFilePath("settings")));

        // A snapshot must refuse the same file, with a readError naming the path and the kind.
        const BoxSnapshot snapshot = readBoxSnapshot(m_dir, "settings", AdapterRegistry());
        QVERIFY2(snapshot.readError.contains(boxPath()) && snapshot.readError.contains(kind),
                 qPrintable(snapshot.readError));
    }

    // ---- read-only snapshots ----

    void snapshotReportsDamageWithoutRepairingIt()
    {
        QDir().mkpath(m_dir);
        // One complete frame followed by four bytes that the scan reports as damage.
        const QByteArray file = frame("a", Value::integer(1)) + QByteArray("\x30\0\0\0", 4);
        writeFile(boxPath(), file);
        writeFile(boxPath() + "c", frame("a", Value::integer(9)));
        // As with the store, the trailing slash and mixed case still lead to the same box file.
        const BoxSnapshot snapshot = readBoxSnapshot(m_dir + "/", "Settings", AdapterRegistry());
        QCOMPARE(snapshot.filePath, boxPath());
        // The compaction file is noticed, but while a box file exists it is not read.
        QVERIFY(snapshot.leftoverCompactionFile);
        QVERIFY(!snapshot.fromCompactionFile);
        QVERIFY(snapshot.scan.damage);
        QCOMPARE(snapshot.scan.entries.at("a").toInteger(), 1);
        // Nothing is repaired: the damaged file and the compaction file both stay, and no lock
        // file is made.
        QCOMPARE(readFile(boxPath()), file);
        QVERIFY(QFileInfo::exists(boxPath() + "c"));
        QVERIFY(!QFileInfo::exists(m_dir + "/settings.lock"));
    }

    void snapshotReadsACompactionFileStandingInForTheBox()
    {
        QDir().mkpath(m_dir);
        writeFile(boxPath() + "c", frame("a", Value::integer(9)));
        const BoxSnapshot snapshot = readBoxSnapshot(m_dir, "settings", AdapterRegistry());
        QVERIFY(snapshot.fromCompactionFile);
        QCOMPARE(snapshot.filePath, boxPath() + "c");
        QCOMPARE(snapshot.scan.entries.at("a").toInteger(), 9);
        // The snapshot does not move the compaction file into place.
        QVERIFY(!QFileInfo::exists(boxPath()));
    }

    // A frame cut off at the end may be one the app is still appending: read once more.
    void snapshotReadsAgainOnlyForACutOffTail_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("rest"); // appended after the first read
        QTest::addColumn<int>("reads");
        QTest::addColumn<qint64>("damageAt"); // -1 for none
        const QByteArray good = frame("a", Value::integer(1)) + frame("b", Value::integer(2));
        const QByteArray last = frame("c", Value::text("three"));
        // A cut after 9 bytes falls inside the frame, and a cut after 2 bytes falls inside its
        // length; in both rows, rest supplies the remainder before the second read.
        QTest::newRow("frame finished meanwhile")
            << good + last.left(9) << last.mid(9) << 2 << qint64(-1);
        QTest::newRow("length finished meanwhile")
            << good + last.left(2) << last.mid(2) << 2 << qint64(-1);
        // Nothing arrives in between, so the second read sees the same tail and reports damage
        // where the third frame starts.
        QTest::newRow("still cut off") << good + last.left(9) << QByteArray() << 2 << good.size();
        QByteArray flipped = good + last;
        // Flipping one bit inside the complete last frame breaks its checksum; a complete but
        // wrong frame is not read again.
        flipped[good.size() + 8] = char(flipped[good.size() + 8] ^ 0x01);
        QTest::newRow("checksum mismatch in the last frame is not retried")
            << flipped << QByteArray() << 1 << good.size();
    }

    void snapshotReadsAgainOnlyForACutOffTail()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, rest);
        QFETCH(int, reads);
        QFETCH(qint64, damageAt);
        QDir().mkpath(m_dir);
        writeFile(boxPath(), file);
        AppendAfterFirstRead files(boxPath(), rest);
        // The appending file access is passed in, so every read of the snapshot goes through it.
        const BoxSnapshot snapshot = readBoxSnapshot(m_dir, "settings", AdapterRegistry(), &files);
        QCOMPARE(files.reads, reads);
        QCOMPARE(snapshot.scan.damage ? snapshot.scan.damage->offset : -1, damageAt);
        // Damage leaves the two good entries; a completed last frame gives three.
        QCOMPARE(snapshot.scan.entries.size(), size_t(damageAt < 0 ? 3 : 2));
    }

    void snapshotOfAMissingBoxIsEmpty()
    {
        const BoxSnapshot snapshot = readBoxSnapshot(m_dir, "settings", AdapterRegistry());
        QVERIFY(snapshot.filePath.isEmpty());
        QVERIFY(snapshot.readError.isEmpty());
        QVERIFY(snapshot.scan.entries.empty());
        // A snapshot of a missing box creates neither a file nor the directory.
        QVERIFY(!QFileInfo::exists(m_dir));
    }
};

QTEST_GUILESS_MAIN(BoxStoreTest)
#include "tst_box_store.moc"
