#pragma once

#include "box_key.h"
#include "key_map.h"
#include "value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace box {

class AdapterRegistry;
class TextCache;

// A frame: 4-byte little-endian length L (>= 8, itself and the checksum included), the key,
// the typed value (absent in a deletion frame), and the CRC-32 of bytes 0 .. L-5.
constexpr qint64 kFrameOverhead = 8;
constexpr int kMaxTextKeyBytes = 255;

quint32 frameChecksum(QByteArrayView bytes);

// Encodes a normal frame, or a deletion frame when `value` is null. Fails with a reason for a
// key that is too long, a value that cannot be written, or a frame that would not decode (a
// date-time beyond the readable range, values nested too deeply or too large in memory).
bool encodeFrame(const BoxKey& key, const Value* value, const AdapterRegistry& adapters,
                 QByteArray& frame, QString* error);

struct DecodedFrame
{
    BoxKey key{0u};
    bool deletion = false;
    Value value;
};

// Decodes a frame whose length and checksum are already checked. Returns false with a reason.
// Frames of one file decoded with one cache share the short texts they repeat.
bool decodeFrame(const char* frame, qint64 length, const AdapterRegistry& adapters,
                 DecodedFrame& out, QString& reason, TextCache* cache = nullptr);

struct FrameSpan
{
    qint64 offset = 0;
    qint64 length = 0;
};

} // namespace box

Q_DECLARE_TYPEINFO(box::FrameSpan, Q_PRIMITIVE_TYPE);

namespace box {

// The store compacts once more than 60 frames are obsolete and they exceed 15% of the live keys.
bool compactionDue(int obsolete, size_t liveKeys);

} // namespace box
