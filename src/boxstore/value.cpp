/*
 * Builds and inspects Value, a kind tag paired with a variant. Each factory pairs a Kind with its
 * matching alternative, wrapping lists and maps in shared immutable containers so that copies
 * share them. Accessors check the kind and fall back to neutral values, or to the static empty
 * list, empty map and null object here, which lets them return references. Equality compares kinds
 * first, then contents; date-times also compare their time spec, and objects compare by pointer.
 */
#include "value.h"

#include "type_adapter.h"

namespace box {

namespace {

// Static so the accessors that return references have something to return for a mismatched kind.
const ValueList kEmptyList;
const ValueMap kEmptyMap;
const std::shared_ptr<const BoxObject> kNoObject;

bool isListKind(Value::Kind kind)
{
    switch (kind) {
    case Value::Kind::IntegerList:
    case Value::Kind::DoubleList:
    case Value::Kind::BoolList:
    case Value::Kind::TextList:
    case Value::Kind::List:
        return true;
    default:
        return false;
    }
}

} // namespace

Value Value::integer(qint64 v)
{
    return Value(Kind::Integer, v);
}

Value Value::real(double v)
{
    return Value(Kind::Double, v);
}

Value Value::boolean(bool v)
{
    return Value(Kind::Bool, v);
}

Value Value::text(const QString& v)
{
    return Value(Kind::Text, v);
}

Value Value::bytes(const QByteArray& v)
{
    return Value(Kind::ByteList, v);
}

Value Value::typedList(Kind kind, ValueList elements)
{
    Q_ASSERT(kind == Kind::IntegerList || kind == Kind::DoubleList || kind == Kind::BoolList ||
             kind == Kind::TextList);
    // Every typed list and List share the same shared-pointer alternative, so toList serves them
    // all.
    return Value(kind, std::make_shared<const ValueList>(std::move(elements)));
}

Value Value::list(ValueList elements)
{
    return Value(Kind::List, std::make_shared<const ValueList>(std::move(elements)));
}

Value Value::map(ValueMap entries)
{
    return Value(Kind::Map, std::make_shared<const ValueMap>(std::move(entries)));
}

Value Value::dateTime(const QDateTime& v)
{
    return Value(Kind::DateTime, v);
}

Value Value::localDateTime(const QDateTime& v)
{
    return Value(Kind::LocalDateTime, v);
}

Value Value::object(std::shared_ptr<const BoxObject> v)
{
    return Value(Kind::Object, std::move(v));
}

qint64 Value::toInteger() const
{
    // The kind decides which alternative is held, so std::get cannot throw for a value made by the
    // factories.
    return m_kind == Kind::Integer ? std::get<qint64>(m_data) : 0;
}

double Value::toDouble() const
{
    return m_kind == Kind::Double ? std::get<double>(m_data) : 0.0;
}

bool Value::toBool() const
{
    return m_kind == Kind::Bool && std::get<bool>(m_data);
}

QString Value::toText() const
{
    return m_kind == Kind::Text ? std::get<QString>(m_data) : QString();
}

QByteArray Value::toBytes() const
{
    return m_kind == Kind::ByteList ? std::get<QByteArray>(m_data) : QByteArray();
}

QDateTime Value::toDateTime() const
{
    if (m_kind == Kind::DateTime || m_kind == Kind::LocalDateTime)
        return std::get<QDateTime>(m_data);
    return {};
}

const ValueList& Value::toList() const
{
    if (isListKind(m_kind))
        return *std::get<std::shared_ptr<const ValueList>>(m_data);
    return kEmptyList;
}

const ValueMap& Value::toMap() const
{
    if (m_kind == Kind::Map)
        return *std::get<std::shared_ptr<const ValueMap>>(m_data);
    return kEmptyMap;
}

const std::shared_ptr<const BoxObject>& Value::toObject() const
{
    if (m_kind == Kind::Object)
        return std::get<std::shared_ptr<const BoxObject>>(m_data);
    return kNoObject;
}

const Value* Value::find(const QString& textKey) const
{
    const ValueMap& entries = toMap();
    // Searching from the end makes the last of repeated text keys win. A non-map yields the empty
    // map and nullptr.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->first.kind() == Kind::Text && it->first.toText() == textKey)
            return &it->second;
    }
    return nullptr;
}

bool operator==(const Value& a, const Value& b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case Value::Kind::Null:
        return true;
    case Value::Kind::DateTime:
    case Value::Kind::LocalDateTime: {
        const QDateTime& x = std::get<QDateTime>(a.m_data);
        const QDateTime& y = std::get<QDateTime>(b.m_data);
        // QDateTime equality compares instants, so a UTC time and the same instant in local time
        // are equal. The spec check keeps them apart.
        return x == y && x.timeSpec() == y.timeSpec();
    }
    case Value::Kind::Map:
        return a.toMap() == b.toMap();
    case Value::Kind::Object:
        // Compares shared pointers: two objects read separately differ even with equal fields.
        return a.toObject() == b.toObject();
    default:
        if (isListKind(a.m_kind))
            return a.toList() == b.toList();
        // The remaining scalar kinds compare their variant alternatives directly.
        return a.m_data == b.m_data;
    }
}

} // namespace box
