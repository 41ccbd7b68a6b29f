#include "box_snapshot.h"
#include "type_adapter.h"

#include <algorithm>
#include <vector>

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
    // Every frame in file order; sorted by key once at the end, where the last frame of a key wins.
    struct Scanned
    {
        DecodedFrame frame;
        FrameSpan span;
    };
    std::vector<Scanned> scanned;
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
        scanned.push_back({std::move(frame), FrameSpan{pos, length}});
        ++scan.frames;
        pos += length;
        scan.goodLength = pos;
    }
    std::stable_sort(scanned.begin(), scanned.end(),
                     [](const Scanned& a, const Scanned& b) { return a.frame.key < b.frame.key; });
    for (auto first = scanned.begin(); first != scanned.end();) {
        auto next = first + 1;
        while (next != scanned.end() && !(first->frame.key < next->frame.key))
            ++next;
        // A frame makes the one before it obsolete when that one left the key present.
        for (auto it = first + 1; it != next; ++it)
            scan.obsolete += (it - 1)->frame.deletion ? 0 : 1;
        Scanned& last = *(next - 1);
        if (!last.frame.deletion) {
            scan.entries.emplace_hint(scan.entries.end(), last.frame.key,
                                      std::move(last.frame.value));
            scan.liveFrames.emplace_hint(scan.liveFrames.end(), std::move(last.frame.key),
                                         last.span);
        }
        first = next;
    }
    return scan;
}

} // namespace box
