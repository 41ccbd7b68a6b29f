/*
 * Converts a PlanEvent to and from box::Value trees in the shape of the JSON export. toValue
 * writes all 14 members, with absent optionals as null values. fromValue reads through Fields,
 * which records only the first problem in the caller's error string and keeps reading after it.
 * fromValue returns nothing at the end if any problem was recorded. Fields treats an empty error
 * string as "no problem", so fromValue clears the string before reading.
 */
#include "plan_event_json.h"

#include "box_json.h"
#include "boxstore/frame.h"

using box::Value;
using Kind = box::Value::Kind;

namespace plan_event_json {

namespace {

// Member names are Latin-1 literals, turned into text keys.
Value text(const char* s)
{
    return Value::text(QString::fromLatin1(s));
}

// An absent time becomes a null value, not a missing member, so every key is always written.
Value optionalDateTime(const std::optional<QDateTime>& v)
{
    return v ? Value::dateTime(*v) : Value();
}

// Reads the members of one JSON object, remembering the first problem.
class Fields
{
public:
    // Holds a reference to the object, which must outlive the Fields instance.
    Fields(const Value& object, QString* error)
        : m_object(object)
        , m_error(error)
    {}

    // True until the first fail(). It depends on *m_error being empty at the start.
    bool ok() const { return m_error->isEmpty(); }

    // A member that is present but null counts as missing. A required null therefore fails with
    // "is missing", and an optional one reads as absent.
    const Value* get(const char* name, bool required)
    {
        const Value* v = m_object.find(QString::fromLatin1(name));
        if ((!v || v->isNull()) && required)
            fail(name, "is missing");
        return v && !v->isNull() ? v : nullptr;
    }
    // After any earlier failure this returns nothing, even for a valid text. Callers may
    // dereference the result only while ok() holds.
    std::optional<QString> string(const char* name, bool required = false)
    {
        const Value* v = get(name, required);
        if (v && v->kind() != Kind::Text)
            fail(name, "must be a text");
        return v && ok() ? std::optional(v->toText()) : std::nullopt;
    }
    // An absent or null member reads as false.
    bool flag(const char* name, bool required = false)
    {
        const Value* v = get(name, required);
        if (v && v->kind() != Kind::Bool)
            fail(name, "must be true or false");
        return v && v->toBool();
    }
    std::optional<QDateTime> dateTime(const char* name)
    {
        return dateTimeOf(get(name, false), name);
    }
    // A value is accepted only when it is text and box_json parses it into a valid date-time. A
    // null or missing value is not an error here.
    std::optional<QDateTime> dateTimeOf(const Value* v, const char* name)
    {
        if (!v || v->isNull())
            return std::nullopt;
        const QDateTime dt = box_json::parseDateTime(v->toText());
        if (v->kind() != Kind::Text || !dt.isValid()) {
            fail(name, "must be a date-time like 2025-03-10T09:30:00.000");
            return std::nullopt;
        }
        return dt;
    }
    // Only the first failure is kept. Example: a missing id and a numeric title report just the
    // id.
    void fail(const char* name, const char* what)
    {
        if (ok())
            *m_error =
                QStringLiteral("field \"%1\" %2").arg(QLatin1String(name), QLatin1String(what));
    }

private:
    const Value& m_object;
    QString* m_error;
};

} // namespace

// An absent streak or exceptions list stays null, while a present but empty one becomes an empty
// list or map, so the two cases survive a round trip.
Value toValue(const PlanEvent& e)
{
    Value streak;
    if (e.streakDates()) {
        box::ValueList days;
        for (const QDateTime& d : *e.streakDates())
            days.push_back(Value::dateTime(d));
        streak = Value::list(std::move(days));
    }
    Value plans;
    if (e.habitExceptions()) {
        box::ValueMap entries;
        for (const auto& [key, plan] : e.habitExceptions()->entries())
            entries.emplace_back(Value::text(key),
                                 Value::map({{text("startTime"), optionalDateTime(plan.startTime)},
                                             {text("endTime"), optionalDateTime(plan.endTime)}}));
        plans = Value::map(std::move(entries));
    }
    // Keys are written in field order, matching the 14 fields of the box record.
    return Value::map({
        {text("id"), Value::text(e.id())},
        {text("title"), Value::text(e.title())},
        {text("startTime"), optionalDateTime(e.startTime())},
        {text("endTime"), optionalDateTime(e.endTime())},
        {text("location"), e.location() ? Value::text(*e.location()) : Value()},
        {text("isImportant"), Value::boolean(e.isImportant())},
        {text("isUrgent"), Value::boolean(e.isUrgent())},
        {text("isCompleted"), Value::boolean(e.isCompleted())},
        {text("sortOrder"), Value::integer(e.sortOrder())},
        {text("isHabit"), Value::boolean(e.isHabit())},
        {text("streakDates"), streak},
        {text("habitExceptions"), plans},
        {text("isCountdown"), Value::boolean(e.isCountdown())},
        {text("deadline"), optionalDateTime(e.deadline())},
    });
}

// Required members are id, title, isImportant and isUrgent; every other member may be missing or
// null.
std::optional<PlanEvent> fromValue(const Value& object, QString* error)
{
    error->clear();
    if (object.kind() != Kind::Map) {
        *error = QStringLiteral("is not an object");
        return std::nullopt;
    }
    Fields f(object, error);
    PlanEvent::Init init;
    // init.id is dereferenced below only while ok() holds, which guarantees string() returned a
    // value.
    init.id = f.string("id", true);
    if (f.ok() && init.id->isEmpty())
        f.fail("id", "must not be empty");
    // The id is the event's key in its box.
    if (f.ok() && init.id->toUtf8().size() > box::kMaxTextKeyBytes) {
        const QByteArray tooLong =
            "is longer than " + QByteArray::number(box::kMaxTextKeyBytes) + " UTF-8 bytes";
        f.fail("id", tooLong.constData());
    }
    // The empty fallback is used only when reading has already failed, so it never reaches an
    // event.
    init.title = f.string("title", true).value_or(QString());
    init.startTime = f.dateTime("startTime");
    init.endTime = f.dateTime("endTime");
    init.location = f.string("location");
    init.isImportant = f.flag("isImportant", true);
    init.isUrgent = f.flag("isUrgent", true);
    init.isCompleted = f.flag("isCompleted");
    // A wrong kind still assigns toInteger(), but the recorded failure means the event is never
    // built.
    if (const Value* order = f.get("sortOrder", false)) {
        if (order->kind() != Kind::Integer)
            f.fail("sortOrder", "must be an integer");
        init.sortOrder = order->toInteger();
    }
    init.isHabit = f.flag("isHabit");
    // A null element fails too: dateTimeOf returns nothing for it without failing, and the fail
    // call below then reports it.
    if (const Value* days = f.get("streakDates", false)) {
        if (days->kind() != Kind::List)
            f.fail("streakDates", "must be a list of date-times");
        QList<QDateTime> list;
        for (const Value& day : days->toList()) {
            if (const auto dt = f.dateTimeOf(&day, "streakDates"))
                list.append(*dt);
            else
                f.fail("streakDates", "must be a list of date-times");
        }
        init.streakDates = list;
    }
    // Day keys are taken as they are, without a date check. A repeated key replaces the earlier
    // plan through set(). Either time of a day plan may be missing or null.
    if (const Value* plans = f.get("habitExceptions", false)) {
        if (plans->kind() != Kind::Map)
            f.fail("habitExceptions", "must be an object");
        HabitExceptions exceptions;
        for (const auto& [key, plan] : plans->toMap()) {
            if (plan.kind() != Kind::Map) {
                f.fail("habitExceptions", "must map days to {\"startTime\", \"endTime\"}");
                continue;
            }
            exceptions.set(key.toText(),
                           {f.dateTimeOf(plan.find(QStringLiteral("startTime")), "habitExceptions"),
                            f.dateTimeOf(plan.find(QStringLiteral("endTime")), "habitExceptions")});
        }
        init.habitExceptions = exceptions;
    }
    init.isCountdown = f.flag("isCountdown");
    init.deadline = f.dateTime("deadline");
    // Every member has been read even after a failure, but any failure discards the event.
    if (!f.ok())
        return std::nullopt;
    return PlanEvent(std::move(init));
}

} // namespace plan_event_json
