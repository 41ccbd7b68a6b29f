#include "box_snapshot.h"
#include "type_adapter.h"

namespace box {

namespace {

quint32 uint32At(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

} // namespace

FrameScan scanFrames(QByteArrayView fileBytes, const AdapterRegistry& adapters)
{
    FrameScan scan;
    // One map while scanning (half the key comparisons), split in key order at the end.
    std::map<BoxKey, std::pair<Value, FrameSpan>> live;
    const char* data = fileBytes.data();
    const qint64 size = fileBytes.size();
    qint64 pos = 0;
    while (pos < size) {
        const qint64 left = size - pos;
        if (left < 4) {
            scan.damage = FrameProblem{
                pos, QStringLiteral("%1 bytes left, too few for a frame length").arg(left)};
            scan.damageCutOff = true;
            break;
        }
        const qint64 length = uint32At(data + pos);
        if (length < kFrameOverhead) {
            scan.damage =
                FrameProblem{pos, QStringLiteral("frame length %1 is below 8").arg(length)};
            break;
        }
        if (length > left) {
            scan.damage = FrameProblem{
                pos, QStringLiteral("frame length %1 runs past the end (%2 bytes left)")
                         .arg(length)
                         .arg(left)};
            scan.damageCutOff = true;
            break;
        }
        const quint32 stored = uint32At(data + pos + length - 4);
        if (frameChecksum(QByteArrayView(data + pos, length - 4)) != stored) {
            scan.damage = FrameProblem{pos, QStringLiteral("checksum mismatch")};
            break;
        }
        DecodedFrame frame;
        QString reason;
        if (!decodeFrame(data + pos, length, adapters, frame, reason)) {
            scan.undecodable = FrameProblem{pos, reason};
            break;
        }
        const auto it = live.lower_bound(frame.key);
        if (it != live.end() && !(frame.key < it->first)) {
            ++scan.obsolete;
            if (frame.deletion)
                live.erase(it);
            else
                it->second = {std::move(frame.value), FrameSpan{pos, length}};
        } else if (!frame.deletion) {
            live.emplace_hint(it, std::move(frame.key),
                              std::pair{std::move(frame.value), FrameSpan{pos, length}});
        }
        ++scan.frames;
        pos += length;
        scan.goodLength = pos;
    }
    for (auto& [key, entry] : live) {
        scan.entries.emplace_hint(scan.entries.end(), key, std::move(entry.first));
        scan.liveFrames.emplace_hint(scan.liveFrames.end(), key, entry.second);
    }
    return scan;
}

} // namespace box
