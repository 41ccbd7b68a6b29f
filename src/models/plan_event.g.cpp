/*
 * Encodes PlanEvent::Data in the box's binary form. write emits a field count, then each of the 14
 * field numbers followed by its value. read accepts fields in any number and order, reads and
 * discards unknown numbers, and decodes each value straight into the record through per-kind
 * lambdas passed to readField. It records the outcome of each field's last occurrence. It then
 * fails the reader when a required field was not read or any field had the wrong kind, and clears
 * optional fields whose last occurrence was not read.
 */
#include "plan_event.g.h"

#include <array>
#include <typeinfo>

using box::Value;
using Kind = box::Value::Kind;

namespace {

Value optionalDateTime(const std::optional<QDateTime>& v)
{
    return v ? Value::dateTime(*v) : Value();
}

// Both keys are always written, with null for a missing time.
Value dayPlanValue(const DayPlan& plan)
{
    return Value::map({{Value::text(QStringLiteral("startTime")), optionalDateTime(plan.startTime)},
                       {Value::text(QStringLiteral("endTime")), optionalDateTime(plan.endTime)}});
}

Value habitExceptionsValue(const std::optional<HabitExceptions>& v)
{
    if (!v)
        return {};
    box::ValueMap entries;
    for (const auto& [dayKey, plan] : v->entries())
        entries.emplace_back(Value::text(dayKey), dayPlanValue(plan));
    return Value::map(std::move(entries));
}

// An absent list stays null, distinct from an empty list.
Value streakDatesValue(const std::optional<QList<QDateTime>>& v)
{
    if (!v)
        return {};
    box::ValueList days;
    days.reserve(size_t(v->size()));
    for (const QDateTime& day : *v)
        days.push_back(Value::dateTime(day));
    return Value::list(std::move(days));
}

// What the last occurrence of a field held.
enum class Field : quint8
{
    Absent,
    Null,
    WrongKind,
    Read,
};

// Both the UTC and the local date-time kinds are accepted.
bool isDateTimeType(quint8 type)
{
    return type == quint8(Kind::DateTime) || type == quint8(Kind::LocalDateTime);
}

// Reads one value as ValueReader::readValue() does, but hands every non-null payload to
// `payload(type, start)`, which reads it straight into the record and returns whether it is of
// the kind the field takes. Payloads of another kind go to skip().
template<typename Payload> Field readField(box::ValueReader& r, Payload payload)
{
    // start is the position of the type byte. The Nesting object is held for the whole time the
    // payload is read.
    const qsizetype start = r.position();
    const quint8 type = r.readByte();
    if (!r.ok())
        return Field::Absent;
    const box::ValueReader::Nesting nesting(r, start);
    if (!r.ok() || type == quint8(Kind::Null))
        return Field::Null;
    return payload(type, start) ? Field::Read : Field::WrongKind;
}

// Reads a payload of a kind the field does not take, so that its bytes are still checked.
bool skip(box::ValueReader& r, quint8 type, qsizetype start)
{
    r.readPayload(type, start);
    return false;
}

auto textInto(box::ValueReader& r, QString& out)
{
    return [&r, &out](quint8 type, qsizetype start) {
        if (type != quint8(Kind::Text))
            return skip(r, type, start);
        out = r.readUtf8();
        return true;
    };
}

auto dateTimeInto(box::ValueReader& r, std::optional<QDateTime>& out)
{
    return [&r, &out](quint8 type, qsizetype start) {
        if (!isDateTimeType(type))
            return skip(r, type, start);
        out = r.readDateTimePayload(Kind(type));
        return true;
    };
}

auto boolInto(box::ValueReader& r, bool& out)
{
    return [&r, &out](quint8 type, qsizetype start) {
        if (type != quint8(Kind::Bool))
            return skip(r, type, start);
        out = r.readByte() != 0;
        return true;
    };
}

auto integerInto(box::ValueReader& r, qint64& out)
{
    return [&r, &out](quint8 type, qsizetype start) {
        if (type != quint8(Kind::Integer))
            return skip(r, type, start);
        out = r.readIntegerPayload();
        return true;
    };
}

// A list of date-times.
auto streakDatesInto(box::ValueReader& r, std::optional<QList<QDateTime>>& out)
{
    // Each element must be a date-time. A null or wrong-kind element makes the result false, but
    // reading goes on so every byte is still consumed. readField sits left of && fits so that it
    // runs even after a failure.
    return [&r, &out](quint8 type, qsizetype start) {
        if (type != quint8(Kind::List))
            return skip(r, type, start);
        const qsizetype count = r.readListCount();
        QList<QDateTime> days;
        days.reserve(count);
        bool fits = true;
        for (qsizetype i = 0; i < count && r.ok(); ++i) {
            std::optional<QDateTime> day;
            fits = readField(r, dateTimeInto(r, day)) == Field::Read && fits;
            if (day)
                days.append(*day);
        }
        out = std::move(days);
        return fits;
    };
}

// A map of "startTime" and "endTime" to a date-time or null; other text keys are ignored.
auto dayPlanInto(box::ValueReader& r, DayPlan& out)
{
    // Each key must be text, and each value a date-time or null. Keys other than startTime and
    // endTime are read and dropped. endMap closes the map with the count that beginMap returned.
    return [&r, &out](quint8 type, qsizetype start) {
        if (type != quint8(Kind::Map))
            return skip(r, type, start);
        const qsizetype count = r.beginMap();
        bool fits = true;
        for (qsizetype i = 0; i < count && r.ok(); ++i) {
            QString name;
            fits = readField(r, textInto(r, name)) == Field::Read && fits;
            std::optional<QDateTime> time;
            const Field read = readField(r, dateTimeInto(r, time));
            fits = (read == Field::Read || read == Field::Null) && fits;
            if (name == QLatin1String("startTime"))
                out.startTime = time;
            else if (name == QLatin1String("endTime"))
                out.endTime = time;
        }
        r.endMap(count);
        return fits;
    };
}

// A map of day keys to day plans; a repeated day keeps its first place and its last plan.
auto habitExceptionsInto(box::ValueReader& r, std::optional<HabitExceptions>& out)
{
    // After the first bad entry, fits stays false and no later entries are stored. The partial map
    // is still assigned, but the false result fails the record anyway.
    return [&r, &out](quint8 type, qsizetype start) {
        if (type != quint8(Kind::Map))
            return skip(r, type, start);
        const qsizetype count = r.beginMap();
        HabitExceptions plans;
        bool fits = true;
        for (qsizetype i = 0; i < count && r.ok(); ++i) {
            QString dayKey;
            fits = readField(r, textInto(r, dayKey)) == Field::Read && fits;
            DayPlan plan;
            fits = readField(r, dayPlanInto(r, plan)) == Field::Read && fits;
            if (fits && r.ok())
                plans.set(dayKey, plan);
        }
        r.endMap(count);
        out = std::move(plans);
        return fits;
    };
}

// Reads the field with this number into the record (habit fields into `habit`); unknown numbers
// are read and ignored.
Field readEventField(box::ValueReader& r, quint8 number, PlanEvent::Data& e,
                     PlanEvent::Data::HabitDays& habit)
{
    // emplace() makes location present before it is read. If that occurrence is null or of the
    // wrong kind, read() clears it afterwards.
    switch (number) {
    case 0:
        return readField(r, textInto(r, e.id));
    case 1:
        return readField(r, textInto(r, e.title));
    case 2:
        return readField(r, dateTimeInto(r, e.startTime));
    case 3:
        return readField(r, dateTimeInto(r, e.endTime));
    case 4:
        return readField(r, textInto(r, e.location.emplace()));
    case 5:
        return readField(r, boolInto(r, e.isImportant));
    case 6:
        return readField(r, boolInto(r, e.isUrgent));
    case 7:
        return readField(r, boolInto(r, e.isCompleted));
    case 8:
        return readField(r, integerInto(r, e.sortOrder));
    case 9:
        return readField(r, boolInto(r, e.isHabit));
    case 10:
        return readField(r, streakDatesInto(r, habit.streakDates));
    case 11:
        return readField(r, habitExceptionsInto(r, habit.habitExceptions));
    case 12:
        return readField(r, boolInto(r, e.isCountdown));
    case 13:
        return readField(r, dateTimeInto(r, e.deadline));
    default:
        // An unknown number's value is read and reported as Absent, and it is never recorded,
        // since the number lies outside the field array.
        r.readValue();
        return Field::Absent;
    }
}

// Indexed by field number: title, isImportant, isUrgent, isCompleted, sortOrder, isHabit and
// isCountdown are required. id is not, since a missing id is replaced by a fresh one.
constexpr std::array<bool, PlanEventAdapter::kFieldCount> kRequired = {
    false, true, false, false, false, true, true, true, true, true, false, false, true, false};

} // namespace

bool PlanEventAdapter::handles(const box::BoxObject& object) const
{
    return typeid(object) == typeid(PlanEvent::Data); // final: cheaper than a dynamic_cast
}

// Every field is written, null ones included, so a record read back has each field exactly once.
void PlanEventAdapter::write(box::ValueWriter& w, const box::BoxObject& object) const
{
    const auto& e = static_cast<const PlanEvent::Data&>(object);
    const std::array<Value, kFieldCount> fields = {
        Value::text(e.id),
        Value::text(e.title),
        optionalDateTime(e.startTime),
        optionalDateTime(e.endTime),
        e.location ? Value::text(*e.location) : Value(),
        Value::boolean(e.isImportant),
        Value::boolean(e.isUrgent),
        Value::boolean(e.isCompleted),
        Value::integer(e.sortOrder),
        Value::boolean(e.isHabit),
        streakDatesValue(e.habitDays().streakDates),
        habitExceptionsValue(e.habitDays().habitExceptions),
        Value::boolean(e.isCountdown),
        optionalDateTime(e.deadline),
    };
    w.writeByte(kFieldCount);
    for (quint8 i = 0; i < kFieldCount; ++i) {
        w.writeByte(i);
        w.writeValue(fields[i]);
    }
}

std::shared_ptr<const box::BoxObject> PlanEventAdapter::read(box::ValueReader& reader) const
{
    // fields{} starts every slot at Absent, the enumerator with value zero.
    auto e = std::make_shared<PlanEvent::Data>();
    PlanEvent::Data::HabitDays habit;
    std::array<Field, kFieldCount> fields{};
    const quint8 count = reader.readByte();
    // Stops early if the reader fails, for example when the data ends before count fields.
    for (int i = 0; i < count && reader.ok(); ++i) {
        const quint8 number = reader.readByte();
        if (!reader.ok())
            break;
        const Field read = readEventField(reader, number, *e, habit);
        if (number < kFieldCount)
            fields[number] = read;
    }
    // Null counts as missing for a required field. Example: isImportant stored as null fails with
    // "missing or of the wrong kind". A wrong kind fails even in an optional field.
    for (int field = 0; field < kFieldCount; ++field) {
        if (kRequired[field] && fields[field] != Field::Read)
            reader.fail(
                QStringLiteral("plan event field %1 is missing or of the wrong kind").arg(field));
        else if (fields[field] == Field::WrongKind)
            reader.fail(QStringLiteral("plan event field %1 is of the wrong kind").arg(field));
    }
    if (!reader.ok())
        return nullptr;

    // A field's last occurrence counts: one that was null or absent leaves no value behind.
    const auto keep = [&fields](int field, auto& value) {
        if (fields[field] != Field::Read)
            value = {};
    };
    // An id that is absent, null or not text gets a fresh one rather than failing the record.
    if (fields[0] != Field::Read)
        e->id = PlanEvent::newId();
    keep(2, e->startTime);
    keep(3, e->endTime);
    keep(4, e->location);
    keep(10, habit.streakDates);
    keep(11, habit.habitExceptions);
    keep(13, e->deadline);
    // Two absent habit parts leave the record without a habit-day block.
    e->setHabitDays(std::move(habit));
    return e;
}
