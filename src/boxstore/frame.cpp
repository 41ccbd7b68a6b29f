#include "frame.h"

#include "type_adapter.h"

#include <zlib.h>

namespace box {

namespace {

constexpr quint8 kIntegerKey = 0;
constexpr quint8 kTextKey = 1;

void putUint32(char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

} // namespace

quint32 frameChecksum(QByteArrayView bytes)
{
    return quint32(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                           uInt(bytes.size())));
}

bool encodeFrame(const BoxKey& key, const Value* value, const AdapterRegistry& adapters,
                 QByteArray& frame, QString* error)
{
    ValueWriter writer(&adapters);
    writer.writeUint32(0); // length, filled in below
    if (key.isText()) {
        const QByteArray utf8 = key.text().toUtf8();
        if (utf8.size() > kMaxTextKeyBytes) {
            if (error)
                *error = QStringLiteral("Key is longer than %1 UTF-8 bytes.").arg(kMaxTextKeyBytes);
            return false;
        }
        writer.writeByte(kTextKey);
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
    const qint64 length = frame.size() + 4;
    if (length > qint64(0xffffffffu)) {
        if (error)
            *error = QStringLiteral("The value of key \"%1\" is too large.").arg(key.toString());
        return false;
    }
    putUint32(frame.data(), quint32(length));
    char crc[4];
    putUint32(crc, frameChecksum(frame));
    frame.append(crc, 4);
    return true;
}

bool recordFrame(std::map<BoxKey, FrameSpan>& liveFrames, const BoxKey& key, FrameSpan span,
                 bool deletion)
{
    const auto it = liveFrames.find(key);
    const bool present = it != liveFrames.end();
    if (deletion) {
        if (present)
            liveFrames.erase(it);
    } else if (present) {
        it->second = span;
    } else {
        liveFrames.emplace(key, span);
    }
    return present;
}

bool compactionDue(int obsolete, size_t liveKeys)
{
    return obsolete > 60 && double(obsolete) > 0.15 * double(liveKeys);
}

} // namespace box
