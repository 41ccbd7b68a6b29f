/*
 * Tests PlanEventAdapter, the codec between PlanEvent and box values. Fixture pairs a registry
 * holding the adapter with encode, which writes an event's box object, and decode, which reads one
 * value and turns it into an event. rawEvent builds event bytes by hand, field by field, so tests
 * can write what encode never would: repeated, unknown, missing or wrongly kinded fields. Most
 * reading tests compare re-encoded bytes, which checks every field at once.
 */
#include "boxstore/box_snapshot.h"
#include "models/plan_event.g.h"

#include <QTest>

using box::Value;
// Lets Value be a QTest data column.
Q_DECLARE_METATYPE(box::Value)

namespace {

struct Fixture
{
    box::AdapterRegistry registry;
    Fixture() { registry.add(std::make_shared<PlanEventAdapter>()); }

    QByteArray encode(const PlanEvent& e) const
    {
        // Writes through the registry, unlike rawEvent's writer, which is built without one.
        box::ValueWriter w(&registry);
        w.writeValue(Value::object(e.boxObject()));
        return w.take();
    }

    // Reads one typed value; an empty optional when the reader failed.
    std::optional<PlanEvent> decode(const QByteArray& bytes, QString* error = nullptr) const
    {
        box::ValueReader r(bytes.constData(), bytes.size(), &registry);
        const Value v = r.readValue();
        if (error)
            *error = r.error();
        if (!r.ok())
            return std::nullopt;
        // The error string comes only from the reader, so an empty result from fromBoxObject after
        // a good read carries the reader's error.
        return PlanEvent::fromBoxObject(v.toObject());
    }
};

// A raw plan event value from (field number, value) pairs, in the given order.
QByteArray rawEvent(const QList<std::pair<int, Value>>& fields)
{
    box::ValueWriter w;
    // Byte 32 opens the event and the next byte counts the fields, so the count must fit in one
    // byte. Each field is then its number byte followed by its value.
    w.writeByte(32);
    w.writeByte(quint8(fields.size()));
    for (const auto& [number, value] : fields) {
        w.writeByte(quint8(number));
        w.writeValue(value);
    }
    return w.take();
}

QList<std::pair<int, Value>> requiredFields()
{
    // A minimal readable event: title (1), isImportant true (5) and sortOrder 2 (8), as the
    // expected events in fieldsOfEveryKind show, plus four more flags set false.
    return {{1, Value::text("t")},      {5, Value::boolean(true)}, {6, Value::boolean(false)},
            {7, Value::boolean(false)}, {8, Value::integer(2)},    {9, Value::boolean(false)},
            {12, Value::boolean(false)}};
}

QByteArray le32(quint32 v)
{
    // Little-endian, matching the length prefixes in the hand-built bytes.
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

} // namespace

class TestPlanEventAdapter : public QObject
{
    Q_OBJECT
private slots:
    void newEventIsWrittenByteForByte()
    {
        Fixture f;
        const PlanEvent e({.title = "开会", .isImportant = false, .isUrgent = true});
        // Built by hand in the layout rawEvent produces. The text length prefixes count UTF-8
        // bytes, so the 36-character id takes 36 and the two-character title takes 6.
        QByteArray expected("\x20\x0e", 2);
        expected += QByteArray("\x00\x04", 2) + le32(36) + e.id().toUtf8();
        expected += QByteArray("\x01\x04", 2) + le32(6) + QString("开会").toUtf8();
        expected += QByteArray("\x02\x00\x03\x00\x04\x00", 6);
        expected += QByteArray("\x05\x03\x00\x06\x03\x01\x07\x03\x00", 9);
        expected += QByteArray("\x08\x01", 2) + QByteArray(8, 0);
        expected += QByteArray("\x09\x03\x00\x0a\x00\x0b\x00\x0c\x03\x00\x0d\x00", 12);
        QCOMPARE(f.encode(e), expected);
    }

    void everyFieldSurvivesARoundTrip()
    {
        Fixture f;
        // The milliseconds and both time specs must survive, so local and UTC date-times are both
        // used.
        const QDateTime start(QDate(2025, 3, 3), QTime(22, 0, 1, 123));
        const QDateTime utc = QDateTime(QDate(2025, 3, 5), QTime(1, 0), Qt::UTC);
        HabitExceptions plans;
        plans.set("2025-03-04", {start, std::nullopt});
        const PlanEvent e({.title = "t",
                           .startTime = start,
                           .endTime = utc,
                           .location = QString(""),
                           .isImportant = true,
                           .isUrgent = true,
                           .isCompleted = true,
                           .sortOrder = 3,
                           .isHabit = true,
                           .streakDates = QList<QDateTime>{start, utc},
                           .habitExceptions = plans,
                           .isCountdown = true,
                           .deadline = utc});
        const auto back = f.decode(f.encode(e));
        QVERIFY(back);
        QCOMPARE(back->id(), e.id());
        QCOMPARE(back->startTime(), e.startTime());
        QCOMPARE(back->startTime()->time().msec(), 123);
        QCOMPARE(back->endTime()->timeSpec(), Qt::UTC);
        QCOMPARE(back->startTime()->timeSpec(), Qt::LocalTime);
        // An empty location stays present rather than becoming a missing one.
        QCOMPARE(back->location(), std::optional(QString("")));
        QCOMPARE(back->sortOrder(), 3);
        QVERIFY(back->isImportant() && back->isUrgent() && back->isCompleted() && back->isHabit() &&
                back->isCountdown());
        QCOMPARE(back->streakDates(), e.streakDates());
        QCOMPARE(back->habitExceptions(), e.habitExceptions());
        QCOMPARE(back->deadline(), e.deadline());
        QCOMPARE(f.encode(*back), f.encode(e));
    }

    // Read from one file, equal titles and places share one text, which a change of one event
    // leaves alone in the other; a Chinese title takes a block of its length, not of its bytes.
    void textsReadFromOneFile()
    {
        Fixture f;
        const PlanEvent a({.title = "晨跑", .location = QString("操场"), .isImportant = true});
        const PlanEvent b({.title = "晨跑", .location = QString("操场")});
        QByteArray file;
        for (const PlanEvent& e : {a, b}) {
            const Value value = Value::object(e.boxObject());
            QByteArray frame;
            // Each event goes into its own frame, keyed by its id, and the frames are simply
            // concatenated into one file.
            QVERIFY(box::encodeFrame(e.id(), &value, f.registry, frame, nullptr));
            file += frame;
        }
        const box::FrameScan scan = box::scanFrames(file, f.registry);
        QVERIFY(!scan.undecodable);
        // scan.entries maps each id to the value read from its frame.
        const auto readA = PlanEvent::fromBoxObject(scan.entries.at(a.id()).toObject());
        const auto readB = PlanEvent::fromBoxObject(scan.entries.at(b.id()).toObject());
        QVERIFY(readA && readB);
        // isSharedWith shows that one QString buffer serves both events rather than two equal
        // copies.
        QVERIFY(readA->title().isSharedWith(readB->title()));
        QVERIFY(readA->location()->isSharedWith(*readB->location()));
        // No spare room is reserved: the capacity equals the length in characters, 2, not the 6
        // UTF-8 bytes.
        QCOMPARE(readA->title().capacity(), readA->title().size());

        // QString copies on write, so renaming one event's title detaches it and leaves the shared
        // text intact.
        const PlanEvent renamed = readA->copyWith({.title = QString("夜跑")});
        QCOMPARE(renamed.title(), QString("夜跑"));
        QCOMPARE(readA->title(), QString("晨跑"));
        QCOMPARE(readB->title(), QString("晨跑"));
        QCOMPARE(readB->location(), std::optional(QString("操场")));
    }

    void readingRules()
    {
        Fixture f;
        auto fields = requiredFields();
        fields.append({0, Value::text("first")});
        fields.append({0, Value::text("k")});        // a repeated number keeps the last value
        fields.append({40, Value::text("ignored")}); // an unknown number is read and ignored
        // A later sortOrder (8) replaces the required 2.
        fields.append({8, Value::integer(7)});
        const auto e = f.decode(rawEvent(fields));
        QVERIFY(e);
        QCOMPARE(e->id(), QString("k"));
        QCOMPARE(e->sortOrder(), 7);
        QVERIFY(!e->startTime() && !e->habitExceptions());

        // Without field 0 the event gets a fresh 36-character id instead of failing.
        const auto withoutId = f.decode(rawEvent(requiredFields()));
        QVERIFY(withoutId);
        QCOMPARE(withoutId->id().size(), 36);
    }

    void unreadableEvents_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<Value>("value"); // null means: leave the field out
        QTest::newRow("no title") << 1 << Value();
        // A marker, not a value: it makes the row write an explicit null for the field, while a
        // null Value leaves the field out.
        QTest::newRow("null title") << 1 << Value::text("__null__");
        QTest::newRow("urgent is text") << 6 << Value::text("yes");
        // A double is refused for the integer sortOrder even when it holds a whole number.
        QTest::newRow("sortOrder is double") << 8 << Value::real(1.0);
        QTest::newRow("start is text") << 2 << Value::text("2025");
        QTest::newRow("streak holds text") << 10 << Value::list({Value::text("x")});
        // A day's plan must be a map of times, and here it is an integer.
        QTest::newRow("plan not a map")
            << 11 << Value::map({{Value::text("2025-01-01"), Value::integer(1)}});
    }
    void unreadableEvents()
    {
        QFETCH(int, field);
        QFETCH(Value, value);
        QList<std::pair<int, Value>> fields;
        // Drops the required entry for the field under test, so the row's value, if any, is its
        // only occurrence.
        for (const auto& entry : requiredFields()) {
            if (entry.first != field)
                fields.append(entry);
        }
        if (value.toText() == "__null__")
            fields.append({field, Value()});
        else if (!value.isNull())
            fields.append({field, value});
        QString error;
        // A non-empty error shows the reader itself failed, not only the conversion.
        QVERIFY(!f().decode(rawEvent(fields), &error));
        QVERIFY(!error.isEmpty());
    }

    // A field's last occurrence counts, and a field takes only values of its kind, down to the
    // elements of its lists and maps. Every row also has the id "k" and the required fields.
    void fieldsOfEveryKind_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("expected"); // the event's encoding; empty: unreadable
        const QDateTime a(QDate(2025, 3, 3), QTime(9, 0));
        const QDateTime b = QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC);
        // Every row gets the required fields and id k first, so its own fields come last and win.
        // The expected event gets the same values, so comparing encodings checks all other fields.
        const auto row = [](const char* name, QList<std::pair<int, Value>> fields,
                            std::optional<PlanEvent::Init> expected) {
            auto all = requiredFields();
            all.append({0, Value::text("k")});
            all.append(fields);
            QByteArray encoding;
            if (expected) {
                expected->id = "k";
                expected->title = "t";
                expected->isImportant = true;
                expected->sortOrder = 2;
                encoding = f().encode(PlanEvent(*expected));
            }
            QTest::newRow(name) << rawEvent(all) << encoding;
        };
        const auto day = [](const QList<std::pair<QString, Value>>& times) {
            box::ValueMap plan;
            for (const auto& [name, time] : times)
                plan.emplace_back(Value::text(name), time);
            return Value::map(std::move(plan));
        };
        const auto plans = [](const QList<std::pair<Value, Value>>& days) {
            return Value::map(box::ValueMap(days.begin(), days.end()));
        };
        const auto withPlans = [](const QList<std::pair<QString, DayPlan>>& days) {
            HabitExceptions exceptions;
            for (const auto& [key, plan] : days)
                exceptions.set(key, plan);
            return PlanEvent::Init{.habitExceptions = exceptions};
        };

        // A wrongly kinded occurrence is harmless when a valid one follows, because only the last
        // occurrence is checked. The row "date-time, then wrong kind" shows the other order fails.
        row("wrong kind, then a date-time", {{2, Value::text("x")}, {2, Value::dateTime(a)}},
            PlanEvent::Init{.startTime = a});
        // A later null clears the field.
        row("date-time, then null", {{2, Value::dateTime(a)}, {2, Value()}}, PlanEvent::Init{});
        row("date-time, then wrong kind", {{3, Value::dateTime(a)}, {3, Value::integer(1)}}, {});
        row("local date-time", {{13, Value::localDateTime(a)}}, PlanEvent::Init{.deadline = a});
        row("location, then null", {{4, Value::text("a")}, {4, Value()}}, PlanEvent::Init{});
        row("location", {{4, Value::text("")}}, PlanEvent::Init{.location = QString("")});
        // A flag takes only a boolean, so integer 1 is not read as true.
        row("flag, then integer", {{7, Value::boolean(true)}, {7, Value::integer(1)}}, {});
        // Field 99 is skipped whatever its value, even a map with an integer key.
        row("unknown field of any kind", {{99, plans({{Value::integer(1), Value()}})}},
            PlanEvent::Init{});
        // Local and UTC date-times may mix in one list.
        row("streak of local and UTC date-times",
            {{10, Value::list({Value::localDateTime(a), Value::dateTime(b)})}},
            PlanEvent::Init{.streakDates = QList{a, b}});
        row("later streak replaces",
            {{10, Value::list({Value::dateTime(a)})}, {10, Value::list({})}},
            PlanEvent::Init{.streakDates = QList<QDateTime>{}});
        row("streak holds null", {{10, Value::list({Value::dateTime(a), Value()})}}, {});
        // A typed integer list is refused even when empty, so the element check is not the only
        // one.
        row("streak is a typed list", {{10, Value::typedList(Value::Kind::IntegerList, {})}}, {});
        // Within a day plan the last startTime wins, here b. Names other than startTime and
        // endTime are ignored, and a null endTime leaves the end empty.
        row("day plan: last time wins, null and other names allowed",
            {{11, plans({{Value::text("2025-01-01"), day({{"startTime", Value::dateTime(a)},
                                                          {"note", Value()},
                                                          {"startTime", Value::dateTime(b)},
                                                          {"endTime", Value()}})}})}},
            withPlans({{"2025-01-01", {b, std::nullopt}}}));
        // d1 keeps the place of its first occurrence but only its last plan, so the earlier start
        // a is gone. d1 gives {none, b} and stays ahead of d2.
        row("repeated day keeps its place and its last plan",
            {{11, plans({{Value::text("d1"), day({{"startTime", Value::dateTime(a)}})},
                         {Value::text("d2"), day({})},
                         {Value::text("d1"), day({{"endTime", Value::dateTime(b)}})}})}},
            withPlans({{"d1", {std::nullopt, b}}, {"d2", {}}}));
        row("day key is not text", {{11, plans({{Value::integer(1), day({})}})}}, {});
        row("day plan time is text",
            {{11, plans({{Value::text("d"), day({{"endTime", Value::text("9")}})}})}}, {});
        // The kind check reaches the keys of the inner map too.
        row("day plan key is not text",
            {{11, plans({{Value::text("d"), plans({{Value::integer(0), Value()}})}})}}, {});
    }
    void fieldsOfEveryKind()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, expected);
        QString error;
        const auto e = f().decode(raw, &error);
        if (expected.isEmpty()) {
            QVERIFY(!e);
            // Every failing row must fail on a kind check, not on some other read error.
            QVERIFY(error.contains("wrong kind"));
        } else {
            QVERIFY2(e, qPrintable(error));
            QCOMPARE(f().encode(*e), expected);
        }
    }

    // Values of fields the event does not take are still read whole, with every check.
    void skippedValuesAreChecked()
    {
        auto fields = requiredFields();
        // A start given as a list of text is of the wrong kind and comes first, yet the error must
        // still mention invalid UTF-8.
        fields.append({2, Value::list({Value::text("x")})});
        QByteArray raw = rawEvent(fields);
        // Appends one more field by hand whose text value holds bytes that are not valid UTF-8.
        // Raising the count byte at raw[1] makes the reader take it as part of the event.
        raw += QByteArray("\x28\x0b", 2) + le32(1) + QByteArray("\x04", 1) + le32(2) + "\xff\xfe" +
               QByteArray(1, 0);
        raw[1] = char(raw[1] + 1);
        QString error;
        QVERIFY(!f().decode(raw, &error));
        QVERIFY2(error.contains("invalid UTF-8"), qPrintable(error));
    }

    // The event's fields and their elements count towards the nesting limit as values do.
    void nestingLimit_data()
    {
        QTest::addColumn<int>("lists");
        QTest::addColumn<bool>("readable");
        // Each wrapping list adds one level on top of the event, its streak list and the date
        // inside.
        QTest::newRow("streak date at the deepest level") << 61 << true;
        QTest::newRow("streak date one level deeper") << 62 << false;
    }
    void nestingLimit()
    {
        QFETCH(int, lists);
        QFETCH(bool, readable);
        auto fields = requiredFields();
        fields.append(
            {10, Value::list({Value::dateTime(QDateTime(QDate(2025, 1, 1), QTime(8, 0)))})});
        QByteArray raw = rawEvent(fields);
        for (int i = 0; i < lists; ++i)
            raw = QByteArray("\x0a", 1) + le32(1) + raw;
        // Reads with the registry so the innermost bytes are read as a plan event.
        box::ValueReader r(raw.constData(), raw.size(), &f().registry);
        r.readValue();
        QCOMPARE(r.ok(), readable);
        if (!readable)
            QVERIFY2(r.error().contains("nested too deeply"), qPrintable(r.error()));
    }

private:
    static const Fixture& f()
    {
        // Built on first use and shared by every slot and by the data-building lambdas, which
        // reach it without capturing anything.
        static Fixture fixture;
        return fixture;
    }
};

QTEST_GUILESS_MAIN(TestPlanEventAdapter)
#include "tst_plan_event_adapter.moc"
