#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace box {

class BoxObject;
class Value;

using ValueList = std::vector<Value>;
// Maps keep the order in which their entries were inserted (or read).
using ValueMap = std::vector<std::pair<Value, Value>>;

// One typed value of the box file format. Cheap to copy: lists, maps and objects are shared.
class Value
{
public:
    // Kinds by their type byte in the file; Object stands for every registered adapter type.
    enum class Kind : quint8
    {
        Null = 0,
        Integer = 1,
        Double = 2,
        Bool = 3,
        Text = 4,
        ByteList = 5,
        IntegerList = 6,
        DoubleList = 7,
        BoolList = 8,
        TextList = 9,
        List = 10,
        Map = 11,
        LocalDateTime = 16, // date-time without zone, read as local time
        DateTime = 18,
        Object = 32,
    };

    Value() = default;

    static Value integer(qint64 v);
    static Value real(double v);
    static Value boolean(bool v);
    static Value text(const QString& v);
    static Value bytes(const QByteArray& v);
    // Kind is one of IntegerList, DoubleList, BoolList, TextList; elements must match it.
    static Value typedList(Kind kind, ValueList elements);
    static Value list(ValueList elements);
    static Value map(ValueMap entries);
    // A date-time keeps its instant (to the millisecond, as QDateTime does) and whether it is UTC.
    static Value dateTime(const QDateTime& v);
    static Value localDateTime(const QDateTime& v);
    static Value object(std::shared_ptr<const BoxObject> v);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Accessors return a neutral value when the kind does not match.
    qint64 toInteger() const;
    double toDouble() const;
    bool toBool() const;
    QString toText() const;
    QByteArray toBytes() const;
    QDateTime toDateTime() const;
    const ValueList& toList() const; // List and every typed list
    const ValueMap& toMap() const;
    const std::shared_ptr<const BoxObject>& toObject() const;

    // The entry of a map under a text key (the last one when a key repeats), or nullptr.
    const Value* find(const QString& textKey) const;

    // Structural equality; objects compare by identity.
    friend bool operator==(const Value& a, const Value& b);

private:
    using Storage = std::variant<std::monostate, qint64, double, bool, QString, QByteArray,
                                 QDateTime, std::shared_ptr<const ValueList>,
                                 std::shared_ptr<const ValueMap>, std::shared_ptr<const BoxObject>>;
    Value(Kind kind, Storage data)
        : m_kind(kind)
        , m_data(std::move(data))
    {}

    Kind m_kind = Kind::Null;
    Storage m_data;
};

} // namespace box

// Every alternative (Qt's shared types, shared pointers, numbers) can be moved as bytes, so the
// sorted entries of a box move with memmove.
Q_DECLARE_TYPEINFO(box::Value, Q_RELOCATABLE_TYPE);
