#pragma once

#include "value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <memory>
#include <typeinfo>

namespace box {

class AdapterRegistry;
class TextCache;

// The date-times a box file holds: instants up to 100 000 000 days either side of the epoch.
constexpr qint64 kMaxDateTimeMilliseconds = 8'640'000'000'000'000;

// Decodes UTF-8 into a text whose block holds just its characters; false for invalid UTF-8.
bool decodeUtf8(QByteArrayView utf8, QString& text);

// Base of every application object that a box stores through a registered adapter.
class BoxObject
{
public:
    virtual ~BoxObject() = default;
};

// Appends the little-endian encoding of the box file format to a byte buffer.
class ValueWriter
{
public:
    explicit ValueWriter(const AdapterRegistry* adapters = nullptr)
        : m_adapters(adapters)
    {}

    void writeByte(quint8 v);
    void writeUint32(quint32 v);
    void writeDouble(double v);
    void writeUtf8(const QString& v); // 4-byte byte count, then the UTF-8 bytes
    // One typed value: type byte and payload. Objects need an adapter registry; an object
    // without an adapter makes the writer fail (see ok()) instead of writing something else.
    void writeValue(const Value& v);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    const QByteArray& bytes() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }

private:
    const AdapterRegistry* m_adapters;
    QByteArray m_bytes;
    QString m_error;
};

// Reads the encoding back. Every read checks what remains first; the first failure sticks,
// later reads return neutral values, and error() tells what went wrong. The memory the decoded
// values take is bounded by the bytes they come from: a read that would take more than
// kMaxExpansion times the reader's bytes fails before it allocates.
class ValueReader
{
public:
    // Plan events and settings take up to about 8 times their bytes; a list of nulls, 1 byte
    // each in the file, would take 40.
    static constexpr qsizetype kMaxExpansion = 24;

    ValueReader(const char* data, qsizetype size, const AdapterRegistry* adapters = nullptr)
        : m_data(data)
        , m_size(size)
        , m_adapters(adapters)
        , m_memoryLeft(kMaxExpansion * size)
    {}

    // Inline: a plan event reads dozens of these, and the calls cost more than the reads.
    quint8 readByte()
    {
        if (!need(1))
            return 0;
        return quint8(m_data[m_pos++]);
    }
    quint32 readUint32()
    {
        if (!need(4))
            return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(m_data + m_pos);
        m_pos += 4;
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }
    double readDouble()
    {
        if (!need(8))
            return 0;
        quint64 bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= quint64(quint8(m_data[m_pos + i])) << (8 * i);
        m_pos += 8;
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    QString readUtf8();
    Value readValue();

    // A text read later with exactly these UTF-8 bytes shares `text` instead of a copy of its own
    // (a frame's key, which values often repeat).
    void shareText(QByteArrayView utf8, const QString& text)
    {
        m_sharedUtf8 = utf8;
        m_sharedText = text;
    }

    // Texts found in `cache` are shared instead of decoded again, and the ones decoded are kept
    // there; the cache must outlive the reader.
    void useCache(TextCache* cache) { m_cache = cache; }

    // For adapters that read their fields straight into their own record instead of building
    // values: the parts of readValue(), charged and checked as it charges and checks them.
    //
    // Counts one level of nesting, for a value whose type byte was read at `start`; the read fails
    // beyond the deepest nesting readValue() accepts.
    class Nesting
    {
    public:
        Nesting(ValueReader& reader, qsizetype start);
        ~Nesting() { --m_reader.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        ValueReader& m_reader;
    };
    // The rest of a value whose type byte was read at `start`.
    Value readPayload(quint8 type, qsizetype start);
    qint64 readIntegerPayload();
    QDateTime readDateTimePayload(Value::Kind kind); // DateTime or LocalDateTime
    qsizetype readListCount();
    // A map's entry count; endMap() with the same count once its entries are read.
    qsizetype beginMap();
    void endMap(qsizetype count);

    // Marks the read as failed (used by adapters for layouts they cannot accept).
    void fail(const QString& reason);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_size - m_pos; }

private:
    bool need(qsizetype n) { return (ok() && n >= 0 && n <= remaining()) || failNeed(n); }
    bool failNeed(qsizetype n); // always false
    // Takes `bytes` from the memory budget, or fails the read when they are not left.
    bool charge(qsizetype bytes);
    // An element count, checked against the smallest size an element can have, with the memory
    // of a container of that many elements charged.
    qsizetype readCount(qsizetype minElementSize, qsizetype elementCost);

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    const AdapterRegistry* m_adapters;
    QString m_error;
    int m_depth = 0;
    qsizetype m_memoryLeft;
    QByteArrayView m_sharedUtf8;
    QString m_sharedText;
    TextCache* m_cache = nullptr;
};

// Writes and reads one application type, registered under a type id n (written as 32 + n).
class TypeAdapter
{
public:
    virtual ~TypeAdapter() = default;
    virtual quint8 typeId() const = 0;
    virtual bool handles(const BoxObject& object) const = 0;
    virtual void write(ValueWriter& writer, const BoxObject& object) const = 0;
    // Returns nullptr after calling reader.fail() when the bytes are not a valid object.
    virtual std::shared_ptr<const BoxObject> read(ValueReader& reader) const = 0;
};

class AdapterRegistry
{
public:
    // Fails (returns false) for an id above 223 or one already taken.
    bool add(std::shared_ptr<const TypeAdapter> adapter);
    const TypeAdapter* byTypeId(quint8 typeId) const;
    const TypeAdapter* forObject(const BoxObject& object) const;

private:
    std::vector<std::shared_ptr<const TypeAdapter>> m_adapters;
};

} // namespace box
