#include "models/plan_event.g.h"

#include <QTest>

using box::Value;
Q_DECLARE_METATYPE(box::Value)

namespace {

struct Fixture
{
    box::AdapterRegistry registry;
    Fixture() { registry.add(std::make_shared<PlanEventAdapter>()); }

    QByteArray encode(const PlanEvent& e) const
    {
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
        return PlanEvent::fromBoxObject(v.toObject());
    }
};

// A raw plan event value from (field number, value) pairs, in the given order.
QByteArray rawEvent(const QList<std::pair<int, Value>>& fields)
{
    box::ValueWriter w;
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
    return {{1, Value::text("t")},      {5, Value::boolean(true)}, {6, Value::boolean(false)},
            {7, Value::boolean(false)}, {8, Value::integer(2)},    {9, Value::boolean(false)},
            {12, Value::boolean(false)}};
}

QByteArray le32(quint32 v)
{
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
        QCOMPARE(back->location(), std::optional(QString("")));
        QCOMPARE(back->sortOrder(), 3);
        QVERIFY(back->isImportant() && back->isUrgent() && back->isCompleted() && back->isHabit() &&
                back->isCountdown());
        QCOMPARE(back->streakDates(), e.streakDates());
        QCOMPARE(back->habitExceptions(), e.habitExceptions());
        QCOMPARE(back->deadline(), e.deadline());
        QCOMPARE(f.encode(*back), f.encode(e));
    }

    void readingRules()
    {
        Fixture f;
        auto fields = requiredFields();
        fields.append({0, Value::text("first")});
        fields.append({0, Value::text("k")});        // a repeated number keeps the last value
        fields.append({40, Value::text("ignored")}); // an unknown number is read and ignored
        fields.append({8, Value::integer(7)});
        const auto e = f.decode(rawEvent(fields));
        QVERIFY(e);
        QCOMPARE(e->id(), QString("k"));
        QCOMPARE(e->sortOrder(), 7);
        QVERIFY(!e->startTime() && !e->habitExceptions());

        const auto withoutId = f.decode(rawEvent(requiredFields()));
        QVERIFY(withoutId);
        QCOMPARE(withoutId->id().size(), 36);
    }

    void unreadableEvents_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<Value>("value"); // null means: leave the field out
        QTest::newRow("no title") << 1 << Value();
        QTest::newRow("null title") << 1 << Value::text("__null__");
        QTest::newRow("urgent is text") << 6 << Value::text("yes");
        QTest::newRow("sortOrder is double") << 8 << Value::real(1.0);
        QTest::newRow("start is text") << 2 << Value::text("2025");
        QTest::newRow("streak holds text") << 10 << Value::list({Value::text("x")});
        QTest::newRow("plan not a map")
            << 11 << Value::map({{Value::text("2025-01-01"), Value::integer(1)}});
    }
    void unreadableEvents()
    {
        QFETCH(int, field);
        QFETCH(Value, value);
        QList<std::pair<int, Value>> fields;
        for (const auto& entry : requiredFields()) {
            if (entry.first != field)
                fields.append(entry);
        }
        if (value.toText() == "__null__")
            fields.append({field, Value()});
        else if (!value.isNull())
            fields.append({field, value});
        QString error;
        QVERIFY(!f().decode(rawEvent(fields), &error));
        QVERIFY(!error.isEmpty());
    }

private:
    static const Fixture& f()
    {
        static Fixture fixture;
        return fixture;
    }
};

QTEST_GUILESS_MAIN(TestPlanEventAdapter)
#include "tst_plan_event_adapter.moc"
