#include "plan_event.g.h"

#include <array>

using box::Value;
using Kind = box::Value::Kind;

namespace {

Value optionalDateTime(const std::optional<QDateTime>& v)
{
    return v ? Value::dateTime(*v) : Value();
}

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

bool isDateTime(const Value& v)
{
    return v.kind() == Kind::DateTime || v.kind() == Kind::LocalDateTime;
}

// Reads the fields back, failing the reader on any value of the wrong kind.
class FieldReader
{
public:
    FieldReader(const std::array<Value, PlanEventAdapter::kFieldCount>& fields,
                const std::array<bool, PlanEventAdapter::kFieldCount>& present,
                box::ValueReader& reader)
        : m_fields(fields)
        , m_present(present)
        , m_reader(reader)
    {}

    const Value* required(int field, Kind kind)
    {
        if (!m_present[field] || m_fields[field].kind() != kind) {
            m_reader.fail(
                QStringLiteral("plan event field %1 is missing or of the wrong kind").arg(field));
            return nullptr;
        }
        return &m_fields[field];
    }

    // A field that may be missing or null; otherwise it must pass `accepts`.
    template<typename Accepts> const Value* optional(int field, Accepts accepts)
    {
        if (!m_present[field] || m_fields[field].isNull())
            return nullptr;
        if (!accepts(m_fields[field])) {
            m_reader.fail(QStringLiteral("plan event field %1 is of the wrong kind").arg(field));
            return nullptr;
        }
        return &m_fields[field];
    }

    std::optional<QDateTime> dateTime(int field)
    {
        const Value* v = optional(field, isDateTime);
        return v ? std::optional(v->toDateTime()) : std::nullopt;
    }

private:
    const std::array<Value, PlanEventAdapter::kFieldCount>& m_fields;
    const std::array<bool, PlanEventAdapter::kFieldCount>& m_present;
    box::ValueReader& m_reader;
};

bool isDateTimeList(const Value& v)
{
    if (v.kind() != Kind::List)
        return false;
    for (const Value& e : v.toList()) {
        if (!isDateTime(e))
            return false;
    }
    return true;
}

bool isDayPlan(const Value& v)
{
    if (v.kind() != Kind::Map)
        return false;
    for (const auto& [key, time] : v.toMap()) {
        if (key.kind() != Kind::Text || !(time.isNull() || isDateTime(time)))
            return false;
    }
    return true;
}

bool isHabitExceptions(const Value& v)
{
    if (v.kind() != Kind::Map)
        return false;
    for (const auto& [key, plan] : v.toMap()) {
        if (key.kind() != Kind::Text || !isDayPlan(plan))
            return false;
    }
    return true;
}

std::optional<QDateTime> dayPlanTime(const Value& plan, const QString& name)
{
    const Value* v = plan.find(name);
    return v && !v->isNull() ? std::optional(v->toDateTime()) : std::nullopt;
}

} // namespace

bool PlanEventAdapter::handles(const box::BoxObject& object) const
{
    return dynamic_cast<const PlanEvent::Data*>(&object) != nullptr;
}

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
        streakDatesValue(e.streakDates),
        habitExceptionsValue(e.habitExceptions),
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
    std::array<Value, kFieldCount> fields;
    std::array<bool, kFieldCount> present{};
    const quint8 count = reader.readByte();
    for (int i = 0; i < count && reader.ok(); ++i) {
        const quint8 number = reader.readByte();
        Value value = reader.readValue();
        if (number < kFieldCount) {
            fields[number] = std::move(value);
            present[number] = true;
        }
    }
    if (!reader.ok())
        return nullptr;

    FieldReader f(fields, present, reader);
    PlanEvent::Init init;
    if (const Value* id = f.optional(0, [](const Value& v) { return v.kind() == Kind::Text; }))
        init.id = id->toText();
    if (const Value* title = f.required(1, Kind::Text))
        init.title = title->toText();
    init.startTime = f.dateTime(2);
    init.endTime = f.dateTime(3);
    if (const Value* location =
            f.optional(4, [](const Value& v) { return v.kind() == Kind::Text; }))
        init.location = location->toText();
    const Value* isImportant = f.required(5, Kind::Bool);
    const Value* isUrgent = f.required(6, Kind::Bool);
    const Value* isCompleted = f.required(7, Kind::Bool);
    const Value* sortOrder = f.required(8, Kind::Integer);
    const Value* isHabit = f.required(9, Kind::Bool);
    if (const Value* days = f.optional(10, isDateTimeList)) {
        QList<QDateTime> streakDates;
        streakDates.reserve(qsizetype(days->toList().size()));
        for (const Value& day : days->toList())
            streakDates.append(day.toDateTime());
        init.streakDates = std::move(streakDates);
    }
    if (const Value* plans = f.optional(11, isHabitExceptions)) {
        HabitExceptions exceptions;
        for (const auto& [dayKey, plan] : plans->toMap())
            exceptions.set(dayKey.toText(), {dayPlanTime(plan, QStringLiteral("startTime")),
                                             dayPlanTime(plan, QStringLiteral("endTime"))});
        init.habitExceptions = std::move(exceptions);
    }
    const Value* isCountdown = f.required(12, Kind::Bool);
    init.deadline = f.dateTime(13);
    if (!reader.ok())
        return nullptr;

    init.isImportant = isImportant->toBool();
    init.isUrgent = isUrgent->toBool();
    init.isCompleted = isCompleted->toBool();
    init.sortOrder = sortOrder->toInteger();
    init.isHabit = isHabit->toBool();
    init.isCountdown = isCountdown->toBool();
    return PlanEvent(std::move(init)).boxObject();
}
