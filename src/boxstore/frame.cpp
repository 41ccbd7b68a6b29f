/*
 * Encodes and decodes the frames of a box file and decides when obsolete frames call for
 * compaction. encodeFrame builds a frame with a ValueWriter, patches its length in at the front,
 * appends the CRC-32, and then decodes the result so that it never returns a frame decodeFrame
 * would refuse. decodeFrame reads through a ValueReader bounded to stop before the checksum, skips
 * the length field, and treats a frame with nothing after its key as a deletion. Callers check the
 * length and checksum before calling decodeFrame.
 */
#include "frame.h"

#include "type_adapter.h"

#include <zlib.h>

namespace box {

namespace {

// Key type bytes that follow the length field; any other value makes the frame undecodable.
constexpr quint8 kIntegerKey = 0;
constexpr quint8 kTextKey = 1;

// Little-endian, so 0x0102 becomes the bytes 02 01 00 00.
void putUint32(char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

} // namespace

bool decodeFrame(const char* frame, qint64 length, const AdapterRegistry& adapters,
                 DecodedFrame& out, QString& reason, TextCache* cache)
{
    // The reader sees the frame without its checksum, so no count can reach past the frame.
    ValueReader reader(frame, length - 4, &adapters);
    reader.useCache(cache);
    // Skips the length field, which the caller has already checked.
    reader.readUint32();
    const quint8 keyType = reader.readByte();
    if (keyType == kIntegerKey) {
        out.key = BoxKey(reader.readUint32());
    } else if (keyType == kTextKey) {
        const quint8 size = reader.readByte();
        // The size byte is at most 255. Checking ok() first means a failed read reaches the
        // generic key error below rather than this message.
        if (reader.ok() && size > reader.remaining()) {
            reason = QStringLiteral("text key of %1 bytes runs past the frame").arg(size);
            return false;
        }
        if (reader.ok()) {
            const QByteArrayView utf8(frame + reader.position(), size);
            QString text;
            if (!decodeUtf8(utf8, text)) {
                reason = QStringLiteral("text key is not valid UTF-8");
                return false;
            }
            // Hands the decoded text and its bytes to the reader before the bytes are skipped.
            reader.shareText(utf8, text);
            // The text was taken straight from the frame, so the reader is stepped past its bytes
            // one at a time to keep its position right.
            for (int i = 0; i < size; ++i)
                reader.readByte();
            out.key = BoxKey(text);
        }
    } else if (reader.ok()) {
        reason = QStringLiteral("unknown key type %1").arg(keyType);
        return false;
    }
    if (!reader.ok()) {
        reason = QStringLiteral("key: %1").arg(reader.error());
        return false;
    }
    // A frame with no bytes left after the key is a deletion, which is why encodeFrame writes
    // nothing there for a null value.
    out.deletion = reader.remaining() == 0;
    if (out.deletion)
        return true;
    out.value = reader.readValue();
    if (!reader.ok()) {
        reason = QStringLiteral("value: %1").arg(reader.error());
        return false;
    }
    if (reader.remaining() != 0) {
        reason =
            QStringLiteral("%1 bytes after the value belong to nothing").arg(reader.remaining());
        return false;
    }
    return true;
}

quint32 frameChecksum(QByteArrayView bytes)
{
    // The inner crc32 call gives zlib's initial value. The sum covers the length field and
    // everything before the stored checksum.
    return quint32(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                           uInt(bytes.size())));
}

bool encodeFrame(const BoxKey& key, const Value* value, const AdapterRegistry& adapters,
                 QByteArray& frame, QString* error)
{
    ValueWriter writer(&adapters);
    // A placeholder, so that the key lands at offset 4.
    writer.writeUint32(0); // length, filled in below
    if (key.isText()) {
        const QByteArray utf8 = key.text().toUtf8();
        if (utf8.size() > kMaxTextKeyBytes) {
            if (error)
                *error = QStringLiteral("Key is longer than %1 UTF-8 bytes.").arg(kMaxTextKeyBytes);
            return false;
        }
        writer.writeByte(kTextKey);
        // This fits in one byte because of the 255-byte check above.
        writer.writeByte(quint8(utf8.size()));
        for (char c : utf8)
            writer.writeByte(quint8(c));
    } else {
        writer.writeByte(kIntegerKey);
        writer.writeUint32(key.integer());
    }
    if (value)
        writer.writeValue(*value);
    if (!writer.ok()) {
        if (error)
            *error = QStringLiteral("Cannot write the value of key \"%1\": %2.")
                         .arg(key.toString(), writer.error());
        return false;
    }
    frame = writer.take();
    // Counts the 4 checksum bytes still to be appended. For example, a deletion of an integer key
    // is 4+1+4 = 9 bytes, so its length is 13.
    const qint64 length = frame.size() + 4;
    if (length > qint64(0xffffffffu)) {
        if (error)
            *error = QStringLiteral("The value of key \"%1\" is too large.").arg(key.toString());
        return false;
    }
    putUint32(frame.data(), quint32(length));
    char crc[4];
    // Computed over the frame before the checksum is appended, matching the bytes 0 .. L-5 that
    // the scanner checks.
    putUint32(crc, frameChecksum(frame));
    frame.append(crc, 4);
    // A frame the reader would refuse makes the whole box unopenable: refuse to write it.
    DecodedFrame readBack;
    QString reason;
    // Decoded without a cache, so this check leaves no shared texts behind.
    if (!decodeFrame(frame.constData(), frame.size(), adapters, readBack, reason)) {
        if (error)
            *error = QStringLiteral("Cannot write the value of key \"%1\": it would not read back "
                                    "(%2).")
                         .arg(key.toString(), reason);
        return false;
    }
    return true;
}

bool compactionDue(int obsolete, size_t liveKeys)
{
    // Both conditions must hold. For example, 61 obsolete frames against 400 live keys is due (61
    // > 60), but against 500 live keys it is not (61 < 75).
    return obsolete > 60 && double(obsolete) > 0.15 * double(liveKeys);
}

} // namespace box
