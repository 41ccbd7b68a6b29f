/*
 * Shared helpers for the box store tests: a small Note object with an adapter that writes it as a
 * text value followed by an integer value, plus factories that wrap a Note as a Value. There are
 * also plain file read and write helpers and builders for whole frames. The frame builders call
 * the library's encoder. rawFrame and fixChecksum instead build or repair frames by hand, so tests
 * can feed bytes the encoder would never produce and still have them pass the checksum.
 */
#pragma once

#include "boxstore/box_key.h"
#include "boxstore/frame.h"
#include "boxstore/type_adapter.h"
#include "boxstore/value.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// Small fixtures shared by the box store tests.
namespace boxtest {

// A tiny stored object: a text and an integer, written as two typed values.
struct Note : box::BoxObject
{
    Note(QString text, qint64 number)
        : text(std::move(text))
        , number(number)
    {}
    QString text;
    qint64 number;
};

class NoteAdapter : public box::TypeAdapter
{
public:
    // The type id defaults to 0. Tests can give another id to register a second adapter.
    explicit NoteAdapter(quint8 typeId = 0)
        : m_typeId(typeId)
    {}
    quint8 typeId() const override { return m_typeId; }
    bool handles(const box::BoxObject& object) const override
    {
        // Claims only Notes, so a registry can choose this adapter by the object's dynamic type.
        return dynamic_cast<const Note*>(&object) != nullptr;
    }
    void write(box::ValueWriter& writer, const box::BoxObject& object) const override
    {
        const auto& note = static_cast<const Note&>(object);
        writer.writeValue(box::Value::text(note.text));
        writer.writeValue(box::Value::integer(note.number));
    }
    std::shared_ptr<const box::BoxObject> read(box::ValueReader& reader) const override
    {
        const box::Value text = reader.readValue();
        const box::Value number = reader.readValue();
        // Both values are read before the check. A reader failure or a wrong kind of either value
        // fails the reader with one message and returns null.
        if (!reader.ok() || text.kind() != box::Value::Kind::Text ||
            number.kind() != box::Value::Kind::Integer) {
            reader.fail(QStringLiteral("a note needs a text and an integer"));
            return nullptr;
        }
        return std::make_shared<Note>(text.toText(), number.toInteger());
    }

private:
    quint8 m_typeId;
};

inline box::Value note(const QString& text, qint64 number)
{
    return box::Value::object(std::make_shared<Note>(text, number));
}

inline const Note* asNote(const box::Value& v)
{
    return dynamic_cast<const Note*>(v.toObject().get());
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An existing file is truncated first. A failure to open is silent.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline QByteArray frame(const box::BoxKey& key, const box::Value& value,
                        const box::AdapterRegistry& adapters = {})
{
    QByteArray bytes;
    // A value pointer means a put. deletionFrame passes null instead to encode a removal.
    box::encodeFrame(key, &value, adapters, bytes, nullptr);
    return bytes;
}

inline QByteArray deletionFrame(const box::BoxKey& key)
{
    QByteArray bytes;
    box::encodeFrame(key, nullptr, {}, bytes, nullptr);
    return bytes;
}

// Builds a frame around raw key-and-value bytes, with a correct length and checksum.
inline QByteArray rawFrame(const QByteArray& body)
{
    box::ValueWriter w;
    // The length prefix counts itself and the trailing checksum, so a 10-byte body gives 4 + 10 +
    // 4 = 18.
    w.writeUint32(quint32(body.size() + 8));
    QByteArray bytes = w.take() + body;
    box::ValueWriter crc;
    // The checksum covers the length prefix and the body, everything in front of it.
    crc.writeUint32(box::frameChecksum(bytes));
    return bytes + crc.take();
}

// Re-computes the checksum of the frame at `offset`, so a changed byte inside it is trusted.
inline void fixChecksum(QByteArray& file, qsizetype offset)
{
    const auto* p = reinterpret_cast<const uchar*>(file.constData() + offset);
    // Reads the frame's little-endian length, which includes the four checksum bytes. The checksum
    // over the first length − 4 bytes is written back low byte first. For example, length 18 at
    // offset 0 covers bytes 0 to 13 and is stored in bytes 14 to 17.
    const qsizetype length = qsizetype(p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24);
    const quint32 crc = box::frameChecksum(QByteArrayView(file.constData() + offset, length - 4));
    for (int i = 0; i < 4; ++i)
        file[offset + length - 4 + i] = char((crc >> (8 * i)) & 0xff);
}

} // namespace boxtest
