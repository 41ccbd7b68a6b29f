/*
 * Encodes Values into a little-endian byte format and decodes them back, handing application
 * objects to adapters found in a registry. ValueWriter appends a type byte and a payload for each
 * value, recursing into lists and maps. An object's type byte is 32 plus its adapter's id, and the
 * adapter writes the rest. ValueReader walks the same layout from its position: each read checks
 * the bytes left, and each allocation is charged against a memory budget set from the input size.
 * Nesting bounds recursion, and the first error sticks.
 */
#include "type_adapter.h"

#include "text_cache.h"

#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <cmath>
#include <cstring>
#include <limits>

namespace box {

namespace {

// Nesting fails a value entered at depth 64, so at most 64 levels of values nest inside one
// another.
constexpr int kMaxDepth = 64;
// Type bytes below this are built-in kinds; byte 32 + n names the adapter with id n.
constexpr quint8 kFirstObjectType = 32;

// What decoded values cost in memory, as charged against a reader's budget: each heap block its
// bytes plus the allocator's and Qt's headers; an application object a fixed amount beyond the
// values its adapter reads; a map the index of its keys while it is read.
constexpr qsizetype kBlockCost = 32;
constexpr qsizetype kObjectCost = 256;
// Charged by beginMap and given back by endMap.
constexpr qsizetype kKeyIndexCost = 32;

using Kind = Value::Kind;

} // namespace

bool decodeUtf8(QByteArrayView utf8, QString& text)
{
    // Decoded straight into a text, Chinese would leave two thirds of the block unused: the
    // decoder sizes it by the bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // requiredSpace gives the most QChars these bytes can yield, and up to 256 of them stay on the
    // stack. Only the QString built below is allocated on the heap.
    QVarLengthArray<QChar, 256> buffer(decoder.requiredSpace(utf8.size()));
    const QChar* end = decoder.appendToBuffer(buffer.data(), utf8);
    if (decoder.hasError())
        return false;
    // Copies only the characters decoded: 300 bytes of three-byte characters give 100 QChars, not
    // the roughly 300 the buffer was sized for.
    text = QString(buffer.data(), end - buffer.data());
    return true;
}

// ---- ValueWriter ----

void ValueWriter::writeByte(quint8 v)
{
    m_bytes.append(char(v));
}

void ValueWriter::writeUint32(quint32 v)
{
    // Low byte first: 0x01020304 is written as 04 03 02 01, as readUint32 expects.
    char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                 char((v >> 24) & 0xff)};
    m_bytes.append(b, 4);
}

void ValueWriter::writeDouble(double v)
{
    quint64 bits;
    // The double's bit pattern is written low byte first, matching readDouble.
    std::memcpy(&bits, &v, 8);
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char((bits >> (8 * i)) & 0xff);
    m_bytes.append(b, 8);
}

void ValueWriter::writeUtf8(const QString& v)
{
    const QByteArray utf8 = v.toUtf8();
    writeUint32(quint32(utf8.size()));
    m_bytes.append(utf8);
}

void ValueWriter::writeValue(const Value& v)
{
    const Kind kind = v.kind();
    // Objects get no Kind byte here. Their type byte, 32 plus the adapter id, is written below
    // once the adapter is known.
    if (kind != Kind::Object)
        writeByte(quint8(kind));
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        // Integers travel as doubles; the reader turns them back through doubleToInteger.
        writeDouble(double(v.toInteger()));
        break;
    case Kind::Double:
        writeDouble(v.toDouble());
        break;
    case Kind::Bool:
        writeByte(v.toBool() ? 1 : 0);
        break;
    case Kind::Text:
        writeUtf8(v.toText());
        break;
    case Kind::ByteList: {
        const QByteArray b = v.toBytes();
        writeUint32(quint32(b.size()));
        m_bytes.append(b);
        break;
    }
    case Kind::IntegerList:
    case Kind::DoubleList:
    case Kind::BoolList:
    case Kind::TextList:
        // A typed list's kind fixes its element type, so elements carry no type bytes of their
        // own. An IntegerList of 3 takes 1 + 4 + 3 × 8 = 29 bytes.
        writeUint32(quint32(v.toList().size()));
        for (const Value& e : v.toList()) {
            if (kind == Kind::IntegerList)
                writeDouble(double(e.toInteger()));
            else if (kind == Kind::DoubleList)
                writeDouble(e.toDouble());
            else if (kind == Kind::BoolList)
                writeByte(e.toBool() ? 1 : 0);
            else
                writeUtf8(e.toText());
        }
        break;
    case Kind::List:
        writeUint32(quint32(v.toList().size()));
        for (const Value& e : v.toList())
            writeValue(e);
        break;
    case Kind::Map:
        // Entries are written in stored order. On reading, a repeated key keeps its first position
        // and takes the last value.
        writeUint32(quint32(v.toMap().size()));
        for (const auto& [key, value] : v.toMap()) {
            writeValue(key);
            writeValue(value);
        }
        break;
    case Kind::LocalDateTime:
        writeDouble(double(v.toDateTime().toMSecsSinceEpoch()));
        break;
    case Kind::DateTime: {
        const QDateTime dt = v.toDateTime();
        writeDouble(double(dt.toMSecsSinceEpoch()));
        // Anything not local (UTC, an offset, a named zone) is an instant: stored as UTC.
        writeByte(dt.timeSpec() == Qt::LocalTime ? 0 : 1);
        break;
    }
    case Kind::Object: {
        const BoxObject* object = v.toObject().get();
        const TypeAdapter* adapter =
            m_adapters && object ? m_adapters->forObject(*object) : nullptr;
        if (!adapter) {
            // Only the first error is kept. Nothing at all is written for this value, not even a
            // type byte.
            if (m_error.isEmpty())
                m_error = QStringLiteral("no adapter is registered for the object");
            break;
        }
        writeByte(quint8(kFirstObjectType + adapter->typeId()));
        adapter->write(*this, *object);
        break;
    }
    }
}

// ---- ValueReader ----

bool ValueReader::failNeed(qsizetype n)
{
    // Reports only the first shortfall: needing 4 bytes at offset 10 of a 12-byte input gives "4
    // bytes needed at offset 10, 2 left".
    if (ok())
        fail(QStringLiteral("%1 bytes needed at offset %2, %3 left")
                 .arg(n)
                 .arg(m_pos)
                 .arg(remaining()));
    return false;
}

void ValueReader::fail(const QString& reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

bool ValueReader::charge(qsizetype bytes)
{
    if (!ok())
        return false;
    // m_memoryLeft starts at kMaxExpansion times the input size, e.g. 24 000 for 1000 bytes; only
    // endMap gives any back.
    if (bytes > m_memoryLeft) {
        fail(QStringLiteral("values would take more than %1 times their %2 bytes in memory "
                            "(at offset %3)")
                 .arg(kMaxExpansion)
                 .arg(m_size)
                 .arg(m_pos));
        return false;
    }
    m_memoryLeft -= bytes;
    return true;
}

qsizetype ValueReader::readCount(qsizetype minElementSize, qsizetype elementCost)
{
    const quint32 count = readUint32();
    // Division keeps a count near 2^32 from overflowing. With 10 bytes left and 8-byte elements,
    // any count above 1 fails before anything is charged or reserved.
    if (ok() && qsizetype(count) > remaining() / minElementSize) {
        fail(QStringLiteral("count %1 at offset %2 runs past the end").arg(count).arg(m_pos - 4));
        return 0;
    }
    // An empty container is charged one block; otherwise the element array adds a second one. So
    // 10 elements cost 32 + 32 + 10 × elementCost.
    const qsizetype elements = count == 0 ? 0 : kBlockCost + qsizetype(count) * elementCost;
    return charge(kBlockCost + elements) ? qsizetype(count) : 0;
}

QString ValueReader::readUtf8()
{
    const quint32 size = readUint32();
    // ok() keeps a failed readUint32, which returned 0, from passing as an empty text.
    if (ok() && size == 0)
        return QStringLiteral(""); // static data: the decoder would allocate even for no bytes
    // Two bytes are charged per UTF-8 byte, since each byte yields at most one QChar. The charge
    // happens before decoding and also applies to shared and cached hits.
    if (!need(qsizetype(size)) || !charge(kBlockCost + 2 * qsizetype(size)))
        return {};
    const QByteArrayView utf8(m_data + m_pos, size);
    // The text shared by shareText is checked first, then the cache. A hit skips decoding, moves
    // past the bytes and returns the existing QString.
    const QString* known = utf8 == m_sharedUtf8 ? &m_sharedText
                           : m_cache            ? m_cache->text(utf8)
                                                : nullptr;
    if (known) {
        m_pos += size;
        return *known;
    }
    QString text;
    if (!decodeUtf8(utf8, text)) {
        fail(QStringLiteral("invalid UTF-8 text at offset %1").arg(m_pos));
        return {};
    }
    if (m_cache)
        m_cache->keepText(utf8, text);
    m_pos += size;
    return text;
}

namespace {

// An integer payload: the double's value without its fraction.
qint64 doubleToInteger(double d, ValueReader& reader)
{
    // NaN and infinities fail the read. Finite values beyond qint64 clamp to its ends, and the
    // rest truncate toward zero: 2.7 gives 2, and -2.7 gives -2.
    if (!std::isfinite(d)) {
        reader.fail(QStringLiteral("integer is not a finite number"));
        return 0;
    }
    // This constant is 2^63, just above qint64's maximum. Converting it, or anything larger, to
    // qint64 would be undefined.
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

} // namespace

ValueReader::Nesting::Nesting(ValueReader& reader, qsizetype start)
    : m_reader(reader)
{
    // The depth is incremented even when this fails, so the destructor's decrement always balances
    // it.
    if (reader.m_depth >= kMaxDepth)
        reader.fail(QStringLiteral("values nested too deeply at offset %1").arg(start));
    ++reader.m_depth;
}

Value ValueReader::readValue()
{
    const qsizetype start = m_pos;
    // The type byte's offset is kept for error messages.
    const quint8 type = readByte();
    if (!ok())
        return {};
    // Nesting lives until readPayload returns, so each containing list or map adds one level for
    // its elements.
    const Nesting nesting(*this, start);
    return ok() ? readPayload(type, start) : Value();
}

qint64 ValueReader::readIntegerPayload()
{
    return doubleToInteger(readDouble(), *this);
}

QDateTime ValueReader::readDateTimePayload(Value::Kind kind)
{
    const double ms = readDouble();
    // Only DateTime carries the zone byte: nonzero means UTC, zero means local time.
    const Qt::TimeSpec spec = kind == Kind::DateTime && readByte() != 0 ? Qt::UTC : Qt::LocalTime;
    // Range is checked before the qint64 conversion, so NaN and huge values never reach it.
    if (!std::isfinite(ms) || std::fabs(ms) > double(kMaxDateTimeMilliseconds)) {
        fail(QStringLiteral("date-time out of range"));
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), spec);
}

qsizetype ValueReader::readListCount()
{
    // Every element needs at least its type byte in the input and one Value in memory.
    return readCount(1, sizeof(Value));
}

qsizetype ValueReader::beginMap()
{
    // A map entry takes at least two type bytes, key and value. Each entry is also charged for the
    // key index, which endMap gives back.
    const qsizetype count = readCount(2, sizeof(ValueMap::value_type));
    return charge(count * kKeyIndexCost) ? count : 0;
}

void ValueReader::endMap(qsizetype count)
{
    // Adapters calling beginMap must call this with the same count, or the budget stays reduced.
    m_memoryLeft += count * kKeyIndexCost; // the index of its keys is gone with the map
}

Value ValueReader::readPayload(quint8 type, qsizetype start)
{
    // Bytes 32 to 255 name adapter ids 0 to 223.
    if (type >= kFirstObjectType) {
        const TypeAdapter* adapter =
            m_adapters ? m_adapters->byTypeId(type - kFirstObjectType) : nullptr;
        if (!adapter) {
            fail(QStringLiteral("unknown value type %1 at offset %2").arg(type).arg(start));
            return {};
        }
        // The object itself is charged up front; the values its adapter reads charge their own
        // memory.
        if (!charge(kObjectCost))
            return {};
        auto object = adapter->read(*this);
        // A failure inside the adapter keeps its own message, because fail keeps only the first.
        if (!ok() || !object) {
            fail(QStringLiteral("object of type %1 at offset %2 cannot be read")
                     .arg(type)
                     .arg(start));
            return {};
        }
        return Value::object(std::move(object));
    }

    switch (Kind(type)) {
    case Kind::Null:
        return {};
    case Kind::Integer: {
        const qint64 v = readIntegerPayload();
        return ok() ? Value::integer(v) : Value();
    }
    case Kind::Double: {
        const double v = readDouble();
        return ok() ? Value::real(v) : Value();
    }
    case Kind::Bool: {
        const quint8 v = readByte();
        return ok() ? Value::boolean(v != 0) : Value();
    }
    case Kind::Text: {
        QString v = readUtf8();
        return ok() ? Value::text(v) : Value();
    }
    case Kind::ByteList: {
        // readCount has already checked that count bytes remain, so the copy stays within the
        // input.
        const qsizetype count = readCount(1, 1);
        if (!ok())
            return {};
        QByteArray bytes(m_data + m_pos, count);
        m_pos += count;
        return Value::bytes(bytes);
    }
    case Kind::IntegerList:
    case Kind::DoubleList:
    case Kind::BoolList:
    case Kind::TextList: {
        const Kind kind = Kind(type);
        // Smallest encoded element: 1 byte for a bool, 4 for a text's length, 8 for a double.
        const qsizetype minSize = kind == Kind::BoolList ? 1 : kind == Kind::TextList ? 4 : 8;
        const qsizetype count = readCount(minSize, sizeof(Value));
        ValueList elements;
        elements.reserve(size_t(count));
        // Reading stops at the first failure, and the partly read list is dropped.
        for (qsizetype i = 0; i < count && ok(); ++i) {
            if (kind == Kind::IntegerList)
                elements.push_back(Value::integer(readIntegerPayload()));
            else if (kind == Kind::DoubleList)
                elements.push_back(Value::real(readDouble()));
            else if (kind == Kind::BoolList)
                elements.push_back(Value::boolean(readByte() != 0));
            else
                elements.push_back(Value::text(readUtf8()));
        }
        return ok() ? Value::typedList(kind, std::move(elements)) : Value();
    }
    case Kind::List: {
        const qsizetype count = readListCount();
        ValueList elements;
        elements.reserve(size_t(count));
        for (qsizetype i = 0; i < count && ok(); ++i)
            elements.push_back(readValue());
        return ok() ? Value::list(std::move(elements)) : Value();
    }
    case Kind::Map: {
        const qsizetype count = beginMap();
        if (!ok())
            return {};
        ValueMap entries;
        entries.reserve(size_t(count));
        // A repeated key replaces the earlier value in its place; keys are compared by their bytes.
        QHash<QByteArrayView, size_t> indexByKeyBytes;
        for (qsizetype i = 0; i < count && ok(); ++i) {
            const qsizetype keyStart = m_pos;
            Value key = readValue();
            // A key's raw bytes, type byte included, are its identity. So Integer 1 and Double 1.0
            // stay separate keys, and the views point into the reader's input.
            const QByteArrayView keyBytes(m_data + keyStart, m_pos - keyStart);
            Value value = readValue();
            if (!ok())
                break;
            const auto found = indexByKeyBytes.constFind(keyBytes);
            if (found != indexByKeyBytes.constEnd()) {
                // A repeat keeps the first key's position and takes the later value: a=1, b=2, a=3
                // read as a=3, b=2.
                entries[*found].second = std::move(value);
            } else {
                indexByKeyBytes.insert(keyBytes, entries.size());
                entries.emplace_back(std::move(key), std::move(value));
            }
        }
        // The key-index charge is returned even when reading failed partway.
        endMap(count);
        return ok() ? Value::map(std::move(entries)) : Value();
    }
    case Kind::LocalDateTime:
    case Kind::DateTime: {
        const QDateTime v = readDateTimePayload(Kind(type));
        if (!ok())
            return {};
        return Kind(type) == Kind::DateTime ? Value::dateTime(v) : Value::localDateTime(v);
    }
    // Type bytes 12 to 15, 17 and 19 to 31 name no kind.
    default:
        fail(QStringLiteral("unknown value type %1 at offset %2").arg(type).arg(start));
        return {};
    }
}

// ---- AdapterRegistry ----

bool AdapterRegistry::add(std::shared_ptr<const TypeAdapter> adapter)
{
    // 223 is the largest id for which 32 + id fits in a type byte. Null adapters and taken ids are
    // refused.
    if (!adapter || adapter->typeId() > 223 || byTypeId(adapter->typeId()))
        return false;
    m_adapters.push_back(std::move(adapter));
    return true;
}

const TypeAdapter* AdapterRegistry::byTypeId(quint8 typeId) const
{
    // Linear scan in registration order.
    for (const auto& a : m_adapters) {
        if (a->typeId() == typeId)
            return a.get();
    }
    return nullptr;
}

const TypeAdapter* AdapterRegistry::forObject(const BoxObject& object) const
{
    for (const auto& a : m_adapters) {
        // The first adapter whose handles() accepts the object wins, so earlier registrations take
        // precedence when several match.
        if (a->handles(object))
            return a.get();
    }
    return nullptr;
}

} // namespace box
