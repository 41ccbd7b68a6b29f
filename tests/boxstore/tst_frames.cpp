// The frame layout, the typed-value encodings and the scanner's handling of damaged files.
#include "box_test_support.h"
#include "boxstore/box_snapshot.h"
#include "support/local_zone.h"

#include <QRandomGenerator>
#include <QTest>

using namespace box;
using namespace boxtest;

namespace {

// Removes spaces before decoding, so rows can group fields: "04 01000000" becomes the five bytes
// 04 01 00 00 00.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A registry holding only the note adapter, used where objects must encode or decode, and for the
// undecodable-frame scans so that type 0x20 is known while 0x21 is not.
AdapterRegistry noteRegistry()
{
    AdapterRegistry adapters;
    adapters.add(std::make_shared<NoteAdapter>());
    return adapters;
}

// Builds a UTC date-time, whose encoding ends in the 01 zone flag rather than the 00 of local
// time.
QDateTime utc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// A type byte, a 4-byte count and `count` bytes of zeros: nulls in a list, null pairs in a map.
QByteArray countOfZeros(const char* type, quint32 count, int bytes)
{
    // The count is written as a 4-byte little-endian number, matching every length and count in
    // these rows. In a list, each zero byte is one null element. In a map, a pair needs two zero
    // bytes, so 2048 pairs take 4096 bytes.
    ValueWriter w;
    w.writeUint32(count);
    return hex(type) + w.take() + QByteArray(bytes, 0);
}

// Three frames: a = 1, b = "two", c = true.
QByteArray threeFrames()
{
    // Frame "c" is 13 bytes: 4 length, 01 key type, 01 key length, 'c', 03, 01 and a 4-byte
    // checksum. The truncation tests cut into it.
    return frame("a", Value::integer(1)) + frame("b", Value::text("two")) +
           frame("c", Value::boolean(true));
}

} // namespace

// Qt Test cases for the frame codec and the scanner. Each private slot is one test, and a slot
// ending in _data supplies the rows for the slot of the same name without the suffix.
class FramesTest : public QObject
{
    Q_OBJECT

private slots:
    void textKeyFrameIsByteExact()
    {
        // 29 bytes are 4 for the length, 01 for a text key, 0a for its 10 UTF-8 bytes, the key, 04
        // plus a 4-byte length and "dark" for the value, then 4 checksum bytes. The length field
        // counts the whole frame, itself included.
        const QByteArray bytes = frame("theme_mode", Value::text("dark"));
        QCOMPARE(bytes.size(), 29);
        QCOMPARE(bytes.toHex(),
                 QByteArray("1d000000010a7468656d655f6d6f646504040000006461726b122734fa"));
    }

    void integerKeyAndDeletionFrames()
    {
        // An integer key is type 00 followed by 4 little-endian bytes, and a null value is the
        // single byte 00, giving a frame of 4+1+4+1+4 = 14 (0e).
        QCOMPARE(frame(7u, Value()).left(10).toHex(), QByteArray("0e0000000007000000"
                                                                 "00"));
        // A deletion carries the key but no value byte at all, so it is 4 length + 3 key + 4
        // checksum = 11 (0b).
        const QByteArray deletion = deletionFrame("k");
        QCOMPARE(deletion.size(), 4 + 3 + 4);
        QCOMPARE(deletion.left(7).toHex(), QByteArray("0b00000001016b"));
    }

    // Each value is a type byte and then a payload. Integers use the same 8-byte little-endian
    // double layout as reals. Typed lists (06, 08, 09) drop the per-element type byte, while the
    // generic list 0a keeps it. Maps store a pair count and then typed keys and values.
    void typedValues_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("null") << Value() << hex("00");
        QTest::newRow("integer") << Value::integer(3) << hex("01 0000000000000840");
        QTest::newRow("negative double") << Value::real(-2.5) << hex("02 00000000000004c0");
        QTest::newRow("true") << Value::boolean(true) << hex("03 01");
        QTest::newRow("false") << Value::boolean(false) << hex("03 00");
        QTest::newRow("text") << Value::text("dark") << hex("04 04000000 6461726b");
        // The text length counts UTF-8 bytes rather than characters: two characters take 6 bytes.
        QTest::newRow("utf-8 text")
            << Value::text(QStringLiteral("开会")) << hex("04 06000000 e5bc80e4bc9a");
        QTest::newRow("bytes") << Value::bytes(hex("0102")) << hex("05 02000000 0102");
        QTest::newRow("integer list")
            << Value::typedList(Value::Kind::IntegerList, {Value::integer(2)})
            << hex("06 01000000 0000000000000040");
        QTest::newRow("bool list")
            << Value::typedList(Value::Kind::BoolList,
                                {Value::boolean(true), Value::boolean(false)})
            << hex("08 02000000 01 00");
        QTest::newRow("text list") << Value::typedList(Value::Kind::TextList, {Value::text("x")})
                                   << hex("09 01000000 01000000 78");
        QTest::newRow("list") << Value::list({Value::integer(1), Value()})
                              << hex("0a 02000000 01 000000000000f03f 00");
        // Pairs are written in insertion order, b before a, not sorted.
        QTest::newRow("map in insertion order")
            << Value::map({{Value::text("b"), Value::boolean(true)}, {Value::text("a"), Value()}})
            << hex("0b 02000000 04 01000000 62 03 01 04 01000000 61 00");
        // Date-times store milliseconds as a double (1000 here) and then one zone byte: 01 for UTC
        // and 00 for local. Type 10 has no zone byte.
        QTest::newRow("utc date-time")
            << Value::dateTime(utc(1000)) << hex("12 0000000000408f40 01");
        QTest::newRow("local date-time") << Value::dateTime(QDateTime::fromMSecsSinceEpoch(1000))
                                         << hex("12 0000000000408f40 00");
        QTest::newRow("date-time without zone")
            << Value::localDateTime(QDateTime::fromMSecsSinceEpoch(1000))
            << hex("10 0000000000408f40");
    }

    void typedValues()
    {
        QFETCH(Value, value);
        QFETCH(QByteArray, bytes);
        ValueWriter writer;
        // The writer's bytes must match the row exactly, and then those same bytes must decode to
        // an equal value.
        writer.writeValue(value);
        QVERIFY(writer.ok());
        QCOMPARE(writer.bytes().toHex(' '), bytes.toHex(' '));

        ValueReader reader(bytes.constData(), bytes.size());
        QVERIFY(reader.readValue() == value);
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
        // The reader has to consume the whole payload, so an encoding with extra bytes would also
        // fail here.
        QCOMPARE(reader.remaining(), 0);
    }

    void objectsUseTheirAdapterTypeByte()
    {
        const AdapterRegistry adapters = noteRegistry();
        // Objects encode only through a registry passed to the writer. The payload is type byte 20
        // followed by the note's fields as ordinary values: text "n" and then integer 3.
        ValueWriter writer(&adapters);
        writer.writeValue(note("n", 3));
        QCOMPARE(writer.bytes().toHex(' '),
                 hex("20 04 01000000 6e 01 0000000000000840").toHex(' '));

        // Decoding needs the same registry to turn type 20 back into a Note.
        ValueReader reader(writer.bytes().constData(), writer.bytes().size(), &adapters);
        const Value value = reader.readValue();
        const Note* read = asNote(value);
        QVERIFY(read);
        QCOMPARE(read->text, QStringLiteral("n"));
        QCOMPARE(read->number, 3);
    }

    void objectWithoutAdapterFailsTheWriter()
    {
        ValueWriter writer;
        // The missing adapter fails the writer even when the object sits inside a list.
        writer.writeValue(Value::list({note("n", 1)}));
        QVERIFY(!writer.ok());
        QByteArray bytes;
        QString error;
        const Value unregistered = note("n", 1);
        // encodeFrame reports the same failure through its return value and an error message that
        // mentions the adapter.
        QVERIFY(!encodeFrame("k", &unregistered, AdapterRegistry(), bytes, &error));
        QVERIFY(error.contains("adapter"));
    }

    void decodesLenientForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Value>("value");
        // A non-integral double under the integer type byte decodes to 3, with the fraction
        // dropped.
        QTest::newRow("integer drops its fraction")
            << hex("01 9a99999999990d40") << Value::integer(3);
        QTest::newRow("any non-zero byte is true") << hex("03 02") << Value::boolean(true);
        // Both pairs use key "a". The decoded map keeps one pair, holding the later value true.
        QTest::newRow("repeated map key keeps the last value")
            << hex("0b 02000000 04 01000000 61 03 00 04 01000000 61 03 01")
            << Value::map({{Value::text("a"), Value::boolean(true)}});
    }

    void decodesLenientForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Value, value);
        ValueReader reader(bytes.constData(), bytes.size());
        QVERIFY(reader.readValue() == value);
        QVERIFY(reader.ok());
    }

    // The memory cap leaves room for the largest values the app writes.
    void valuesAsLargeAsTheAppWritesDecode_data()
    {
        QTest::addColumn<Value>("value");
        // Years of date-times and nested maps are round-tripped to check that the decoder's memory
        // cap accepts them.
        const QDateTime day(QDate(2025, 1, 1), QTime(0, 0));
        ValueList checkIns;
        ValueMap dayPlans;
        for (int i = 0; i < 365; ++i) {
            checkIns.push_back(Value::dateTime(day.addDays(i)));
            // Each day plan is keyed by its day as "yyyy-MM-dd" text and maps to a two-pair map
            // whose end time is null.
            dayPlans.push_back({Value::text(day.addDays(i).toString("yyyy-MM-dd")),
                                Value::map({{Value::text("startTime"),
                                             Value::dateTime(day.addDays(i).addSecs(3600))},
                                            {Value::text("endTime"), Value()}})});
        }
        QTest::newRow("a year of check-in days") << Value::list(checkIns);
        QTest::newRow("a year of day plans") << Value::map(dayPlans);
        ValueMap rules;
        for (const char* quadrant : {"important_urgent", "important_not_urgent",
                                     "urgent_not_important", "not_important_not_urgent"})
            rules.push_back({Value::text(quadrant),
                             Value::map({{Value::text("enabled"), Value::boolean(true)},
                                         {Value::text("minutesBefore"), Value::integer(30)}})});
        QTest::newRow("reminder settings") << Value::map(rules);
    }

    // Only a round trip is checked here, not exact bytes. Any refusal shows up as a reader error.
    void valuesAsLargeAsTheAppWritesDecode()
    {
        QFETCH(Value, value);
        ValueWriter writer;
        writer.writeValue(value);
        ValueReader reader(writer.bytes().constData(), writer.bytes().size());
        QVERIFY(reader.readValue() == value);
        QVERIFY2(reader.ok(), qPrintable(reader.error()));
    }

    void keyTooLongIsRefused()
    {
        QByteArray bytes;
        QString error;
        const Value v = Value::integer(1);
        // The key length is a single byte (as the 0a in the text-key frame shows), so 255 UTF-8
        // bytes are the most a key can have. 255 ASCII characters fit, but 128 copies of é take
        // 256 bytes.
        QVERIFY(encodeFrame(QString(255, 'k'), &v, {}, bytes, &error));
        QVERIFY(!encodeFrame(QString(128, QChar(0x00e9)), &v, {}, bytes, &error)); // 256 bytes
        QVERIFY(error.contains("255"));
    }

    // ---- scanning ----

    void emptyFileHasNoFrames()
    {
        // Scanning empty input gives zero frames and reports neither damage nor an undecodable
        // frame.
        const FrameScan scan = scanFrames({}, {});
        QCOMPARE(scan.frames, 0);
        QVERIFY(!scan.damage && !scan.undecodable);
    }

    void deletionsAndReplacementsAreObsolete()
    {
        // Five frames give one live entry. a=1 is replaced by a=3, and b=2 is removed by a
        // deletion, making 2 obsolete frames. Deleting a key that was never present makes nothing
        // obsolete.
        const QByteArray file = frame("a", Value::integer(1)) + frame("b", Value::integer(2)) +
                                frame("a", Value::integer(3)) + deletionFrame("b") +
                                deletionFrame("never there");
        const FrameScan scan = scanFrames(file, {});
        QCOMPARE(scan.frames, 5);
        QCOMPARE(scan.obsolete, 2);
        QCOMPARE(scan.entries.size(), size_t(1));
        QVERIFY(scan.entries.at("a") == Value::integer(3));
        // The frames a=1 and b=2 have the same size, so the live "a" frame starts at twice that
        // size.
        QCOMPARE(scan.liveFrames.at("a").offset, 2 * frame("a", Value::integer(1)).size());
        // When every frame is whole and decodable, goodLength covers the entire file.
        QCOMPARE(scan.goodLength, file.size());
    }

    // A text with the key's bytes shares the key's memory; any other text is its own.
    void textsLikeTheKeyReadBack()
    {
        const QString key = QStringLiteral("计划-1");
        // The list holds the key's own text, a prefix of it and a longer text. Only the exact
        // match may share storage with the key, so partial matches must still decode to their own
        // text.
        const QByteArray file = frame(
            key, Value::list({Value::text(key), Value::text("计划-"), Value::text(key + "1")}));
        const FrameScan scan = scanFrames(file, {});
        QVERIFY(!scan.undecodable);
        const ValueList& texts = scan.entries.at(key).toList();
        QCOMPARE(texts.size(), size_t(3));
        QCOMPARE(texts[0].toText(), key);
        // With a single entry, begin() is this key, so the check compares against the stored key
        // itself.
        QVERIFY(texts[0].toText().isSharedWith(scan.entries.begin()->first.text()));
        QCOMPARE(texts[1].toText(), QStringLiteral("计划-"));
        QCOMPARE(texts[2].toText(), key + "1");
    }

    // A scan decodes a text it met before only once: each still reads back as written, short ones
    // repeated are shared, across more distinct texts than the scan keeps and ones too long to
    // keep.
    void repeatedTextsReadBack()
    {
        QByteArray file;
        std::map<BoxKey, QString> written;
        // The fixed seed makes the file the same on every run.
        QRandomGenerator random(11);
        constexpr int kFrames = 6000;
        for (int i = 0; i < kFrames; ++i) {
            const int pick = int(random.bounded(10));
            // About half the picks reuse five short texts, most of the rest draw from 50000 short
            // "t" texts, and one in ten is a long text unique to its frame.
            const QString text = pick < 5   ? QStringLiteral("会议室 %1").arg(pick)
                                 : pick < 9 ? QStringLiteral("t%1").arg(random.bounded(50000))
                                            : QStringLiteral("一个长得不会被留下的标题 %1").arg(i);
            const BoxKey key(QStringLiteral("k%1").arg(i));
            written.emplace(key, text);
            // Each frame repeats its text, so the second copy can be served from what the scan
            // decoded for the first.
            file += frame(key, Value::list({Value::text(text), Value::text(text)}));
        }
        const FrameScan scan = scanFrames(file, {});
        QVERIFY(!scan.undecodable);
        QCOMPARE(scan.entries.size(), written.size());
        int shared = 0;
        for (const auto& [key, value] : scan.entries) {
            const ValueList& texts = value.toList();
            QCOMPARE(texts.size(), size_t(2));
            QCOMPARE(texts[0].toText(), written.at(key));
            QCOMPARE(texts[1].toText(), written.at(key));
            shared += texts[0].toText().isSharedWith(texts[1].toText()) ? 1 : 0;
        }
        // Shared storage is required in over half of the frames, while every text must still
        // compare equal to what was written.
        QVERIFY(shared > kFrames / 2);
    }

    // A local time in winter and in summer of one zone, both times of the hour that repeats in
    // autumn, the same instants again in later frames, and the same milliseconds in UTC and as a
    // date-time without zone: each reads back as the instant, spec and wall time written.
    void dateTimesOfEveryZonePeriodReadBack()
    {
        // The zone string is in POSIX TZ form: one hour east of UTC in winter and two hours east
        // in summer. Summer time ends at 03:00 on the last Sunday of October.
        const LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        const qint64 autumnChange =
            QDateTime(QDate(2025, 10, 26), QTime(1, 0), Qt::UTC)
                .toMSecsSinceEpoch(); // 03:00 summer time = 02:00 winter time
        struct Expected
        {
            Value value;
            qint64 milliseconds;
            Qt::TimeSpec spec;
            QTime wallTime;
            int offset;
        };
        const auto local = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); };
        const qint64 winter = QDateTime(QDate(2025, 1, 15), QTime(9, 0)).toMSecsSinceEpoch();
        const qint64 summer = QDateTime(QDate(2025, 7, 15), QTime(9, 0)).toMSecsSinceEpoch();
        // Thirty minutes before the change is 00:30 UTC + 2h = 02:30 summer time. Thirty minutes
        // after is 01:30 UTC + 1h = 02:30 winter time. The wall time is the same and only the
        // offset tells them apart.
        const qint64 firstHalfPast2 = autumnChange - 30 * 60 * 1000;
        const qint64 secondHalfPast2 = autumnChange + 30 * 60 * 1000;
        // The summer instant in UTC reads 07:00, two hours behind the 09:00 local wall time of the
        // same milliseconds.
        const QList<Expected> expected = {
            {Value::dateTime(local(winter)), winter, Qt::LocalTime, QTime(9, 0), 3600},
            {Value::dateTime(local(summer)), summer, Qt::LocalTime, QTime(9, 0), 7200},
            {Value::dateTime(local(firstHalfPast2)), firstHalfPast2, Qt::LocalTime, QTime(2, 30),
             7200},
            {Value::dateTime(local(secondHalfPast2)), secondHalfPast2, Qt::LocalTime, QTime(2, 30),
             3600},
            {Value::dateTime(QDateTime::fromMSecsSinceEpoch(summer, Qt::UTC)), summer, Qt::UTC,
             QTime(7, 0), 0},
            {Value::localDateTime(local(summer)), summer, Qt::LocalTime, QTime(9, 0), 7200},
        };
        ValueList values;
        for (const Expected& e : expected)
            values.push_back(e.value);
        QByteArray file;
        // Three frames under integer keys 0 to 2 carry the same list, so later frames meet
        // instants the scan has already decoded.
        for (int i = 0; i < 3; ++i)
            file += frame(BoxKey(quint32(i)), Value::list(values));
        const FrameScan scan = scanFrames(file, {});
        QVERIFY(!scan.undecodable);
        QCOMPARE(scan.entries.size(), size_t(3));
        for (const auto& [key, value] : scan.entries) {
            QCOMPARE(value.toList().size(), size_t(expected.size()));
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const QDateTime read = value.toList()[size_t(i)].toDateTime();
                QCOMPARE(read.toMSecsSinceEpoch(), expected[i].milliseconds);
                QCOMPARE(read.timeSpec(), expected[i].spec);
                QCOMPARE(read.time(), expected[i].wallTime);
                QCOMPARE(read.offsetFromUtc(), expected[i].offset);
            }
        }
    }

    // Whatever order the frames come in, a key's last frame decides and entries are in key order.
    void scanMatchesReplayingTheFrames()
    {
        QByteArray file;
        std::map<BoxKey, std::pair<Value, qint64>> live; // value and frame offset
        int obsolete = 0;
        QRandomGenerator random(7);
        constexpr int kFrames = 400;
        for (int i = 0; i < kFrames; ++i) {
            // One key in five is an integer below 20 and the rest are texts "k0" to "k39". The
            // small key space makes replacements and deletions frequent.
            const BoxKey key = i % 5 == 0 ? BoxKey(random.bounded(20u))
                                          : BoxKey(QStringLiteral("k%1").arg(random.bounded(40)));
            const auto present = live.find(key);
            // As in the scanner, a frame is counted obsolete when it replaces or deletes a key
            // that is still live. A deletion of an absent key counts nothing.
            obsolete += present != live.end() ? 1 : 0;
            if (random.bounded(4) == 0) {
                file += deletionFrame(key);
                if (present != live.end())
                    live.erase(present);
            } else {
                // The offset is taken before appending, so it is where this frame starts.
                live.insert_or_assign(key, std::pair{Value::integer(i), qint64(file.size())});
                file += frame(key, Value::integer(i));
            }
        }
        const FrameScan scan = scanFrames(file, {});
        QCOMPARE(scan.frames, kFrames);
        QCOMPARE(scan.obsolete, obsolete);
        QCOMPARE(scan.entries.size(), live.size());
        QCOMPARE(scan.liveFrames.size(), live.size());
        // The model is a std::map, so walking it alongside entries checks that the scan lists keys
        // in the same order.
        auto entry = scan.entries.begin();
        for (const auto& [key, expected] : live) {
            QCOMPARE(entry->first.toString(), key.toString());
            QVERIFY(entry->second == expected.first);
            QCOMPARE(scan.liveFrames.at(key).offset, expected.second);
            ++entry;
        }
    }

    void truncatedTrailingFrameIsIgnored_data()
    {
        QTest::addColumn<int>("cut");
        // Each cut leaves frame "c" shorter than its declared length, or too short to hold a
        // length at all. With 13 bytes in the frame, a cut of 10 leaves 3 bytes.
        QTest::newRow("checksum cut") << 1;
        QTest::newRow("value cut") << 6;
        QTest::newRow("three length bytes left") << 10;
        QTest::newRow("only the length left") << 7;
    }

    void truncatedTrailingFrameIsIgnored()
    {
        QFETCH(int, cut);
        const QByteArray whole = threeFrames();
        const QByteArray file = whole.left(whole.size() - cut);
        const FrameScan scan = scanFrames(file, {});
        // The incomplete last frame is reported as damage at its start, and goodLength ends there.
        // Only a and b are counted.
        const qint64 lastStart = whole.size() - frame("c", Value::boolean(true)).size();
        QCOMPARE(scan.frames, 2);
        QVERIFY(scan.damage);
        QCOMPARE(scan.damage->offset, lastStart);
        QCOMPARE(scan.goodLength, lastStart);
        QVERIFY(!scan.entries.count("c"));
    }

    void untrustedFrameStopsTheScan_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        const QByteArray first = frame("a", Value::integer(1));
        QByteArray flipped = threeFrames();
        // Offset 6 in the middle frame is its key byte 'b'. Flipping one bit makes the stored
        // checksum disagree while the length still fits.
        flipped[first.size() + 6] = char(flipped[first.size() + 6] ^ 0x40);
        QTest::newRow("checksum mismatch in the middle frame") << flipped << "checksum";
        // A length must cover its own 4 bytes plus the 4-byte checksum, so 7 and 0 cannot describe
        // a frame.
        QTest::newRow("length below eight") << first + hex("07000000 00000000") << "below 8";
        QTest::newRow("zero length") << first + hex("00000000 00000000") << "below 8";
        QTest::newRow("length past the end") << first + hex("ffffff7f 0000") << "past the end";
        // Three bytes cannot hold a 4-byte length field.
        QTest::newRow("three bytes") << first + hex("0a0000") << "too few";
    }

    void untrustedFrameStopsTheScan()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        // Every case stops at the second frame even when later bytes are intact, as in the
        // checksum row where frame "c" is whole. Only "a" survives.
        const FrameScan scan = scanFrames(file, {});
        const qint64 firstLength = frame("a", Value::integer(1)).size();
        QVERIFY(scan.damage);
        QVERIFY2(scan.damage->reason.contains(reason), qPrintable(scan.damage->reason));
        QCOMPARE(scan.damage->offset, firstLength);
        QCOMPARE(scan.goodLength, firstLength);
        QCOMPARE(scan.entries.size(), size_t(1));
        // Damage and undecodable are separate reports, and these cases raise only damage.
        QVERIFY(!scan.undecodable);
    }

    // Frames whose checksum is right but whose content is not: never guessed at, never skipped.
    void undecodableFrameIsReported_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        // rawFrame wraps each body, which begins with the key, in a frame whose checksum matches,
        // so every failure comes from the content.
        QTest::newRow("unknown key type") << hex("02 6b 00") << "unknown key type 2";
        QTest::newRow("no key") << QByteArray() << "key";
        QTest::newRow("text key past the frame") << hex("01 05 6b6b") << "runs past";
        QTest::newRow("invalid utf-8 key") << hex("01 02 c328 00") << "UTF-8";
        // An integer key needs 4 bytes but only 2 follow.
        QTest::newRow("cut integer key") << hex("00 0100") << "key";
        QTest::newRow("unknown value type") << hex("01 01 6b 0d") << "unknown value type 13";
        // 0x20 is the registered note type, so the next number, 0x21, is unknown.
        QTest::newRow("unregistered object type") << hex("01 01 6b 21") << "unknown value type 33";
        QTest::newRow("trailing bytes") << hex("01 01 6b 03 01 ff") << "belong to nothing";
        QTest::newRow("invalid utf-8 text") << hex("01 01 6b 04 01000000 ff") << "UTF-8";
        // The note's fields arrive as two booleans where the earlier encoding has a text and an
        // integer, so the adapter rejects them.
        QTest::newRow("adapter refuses") << hex("01 01 6b 20 03 01 03 01") << "note needs";
        QTest::newRow("integer not finite") << hex("01 01 6b 01 000000000000f07f") << "finite";
        QTest::newRow("date-time out of range")
            << hex("01 01 6b 12 000000000000f07f 01") << "out of range";
        // Hostile counts: each must fail before anything of that size is allocated.
        QTest::newRow("huge text length") << hex("01 01 6b 04 ffffffff 61") << "needed";
        QTest::newRow("huge list count") << hex("01 01 6b 0a ffffffff 00") << "count";
        QTest::newRow("huge map count") << hex("01 01 6b 0b ffffff7f 00 00") << "count";
        // The count exceeds the bytes left in the frame and must be refused from the count alone.
        QTest::newRow("huge byte list") << hex("01 01 6b 05 fffffff0 00") << "count";
        QTest::newRow("huge double list")
            << hex("01 01 6b 07 02000000 0000000000000000") << "count";
        // Within the bytes, but each 1-byte null would take 40 bytes in memory.
        QTest::newRow("list of nulls beyond the memory cap")
            << hex("01 01 6b") + countOfZeros("0a", 4096, 4096) << "times their";
        QTest::newRow("map of nulls beyond the memory cap")
            << hex("01 01 6b") + countOfZeros("0b", 2048, 4096) << "times their";
        QTest::newRow("deep nesting")
            << hex("01 01 6b") + QByteArray(200, 0).replace(QByteArray(1, 0), hex("0a 01000000"))
            << "nested";
    }

    void undecodableFrameIsReported()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        const AdapterRegistry adapters = noteRegistry();
        const QByteArray good = frame("a", Value::integer(1));
        // A sound frame "z" follows the bad one, but the scan must not skip past it.
        const QByteArray file = good + rawFrame(body) + frame("z", Value::integer(2));
        const FrameScan scan = scanFrames(file, adapters);
        QVERIFY(scan.undecodable);
        QVERIFY2(scan.undecodable->reason.contains(reason), qPrintable(scan.undecodable->reason));
        QCOMPARE(scan.undecodable->offset, good.size());
        // goodLength stops at the undecodable frame, leaving out the whole frame "z" after it.
        QCOMPARE(scan.goodLength, good.size());
        QVERIFY(!scan.damage);
    }

    void changedByteWithFixedChecksumIsUndecodable()
    {
        QByteArray file = threeFrames();
        const qsizetype second = frame("a", Value::integer(1)).size();
        // Changing the value type without touching the checksum is first seen as damage. Once the
        // checksum is recomputed over the changed bytes, the same frame passes the checksum and
        // fails on its content, so the checksum is checked before decoding.
        file[second + 7] = char(0x63); // the value type byte of "b"
        QVERIFY(scanFrames(file, {}).damage);
        fixChecksum(file, second);
        const FrameScan scan = scanFrames(file, {});
        QVERIFY(scan.undecodable);
        QCOMPARE(scan.undecodable->offset, second);
    }
};

// Runs the tests without a GUI application object. The moc include below is required because
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(FramesTest)
#include "tst_frames.moc"
