#include "box_snapshot.h"
#include "text_cache.h"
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

// A frame's place in key order. Integer keys sort by their value; text keys first by their leading
// eight UTF-16 code units, which settle almost every comparison of random ids without reading the
// texts. Frames of one key stay in file order. Sorting and grouping read only these, so the
// decoded frames are visited once, in the end, in key order.
struct KeyOrder
{
    bool isText;
    bool deletion;
    // The integer, or the leading code units (0 past the end sorts first, as a shorter text does).
    quint64 rank;
    quint64 nextRank;
    quint32 frame;
};

quint64 codeUnits(const QString& text, qsizetype from)
{
    quint64 rank = 0;
    for (qsizetype i = from; i < from + 4; ++i)
        rank = rank << 16 | (i < text.size() ? text[i].unicode() : 0u);
    return rank;
}

KeyOrder keyOrder(const DecodedFrame& decoded, quint32 frame)
{
    const BoxKey& key = decoded.key;
    if (!key.isText())
        return {false, decoded.deletion, key.integer(), 0, frame};
    return {true, decoded.deletion, codeUnits(key.text(), 0), codeUnits(key.text(), 4), frame};
}

bool sameRanks(const KeyOrder& a, const KeyOrder& b)
{
    return a.isText == b.isText && a.rank == b.rank && a.nextRank == b.nextRank;
}

// Brings a frame in from memory ahead of its use: the gather in key order jumps around the file.
void prefetch(const void* p, size_t size)
{
    for (size_t line = 0; line < size; line += 64)
        __builtin_prefetch(static_cast<const char*>(p) + line);
}

// Room for the frames of a file of `size` bytes, reserved once. Counting them would take a pass
// that waits on memory at every frame; one frame per 128 bytes is more than plan events ever have
// (about 200 bytes each), and room never filled is address space only.
size_t expectedFrames(qint64 size)
{
    constexpr qint64 kSmallFrame = 128;
    return size_t(size / kSmallFrame + 1);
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
    // Taken while a frame's key is fresh in the cache: later, its text lies anywhere on the heap.
    std::vector<KeyOrder> order;
    const char* data = fileBytes.data();
    const qint64 size = fileBytes.size();
    const size_t frameCount = expectedFrames(size);
    scanned.reserve(frameCount);
    order.reserve(frameCount);
    TextCache cache(4 * frameCount);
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
        if (!decodeFrame(data + pos, length, adapters, frame, reason, &cache)) {
            scan.undecodable = FrameProblem{pos, reason};
            break;
        }
        order.push_back(keyOrder(frame, quint32(scanned.size())));
        scanned.push_back({std::move(frame), FrameSpan{pos, length}});
        ++scan.frames;
        pos += length;
        scan.goodLength = pos;
    }
    const auto text = [&scanned](const KeyOrder& o) -> const QString& {
        return scanned[o.frame].frame.key.text();
    };
    std::sort(order.begin(), order.end(), [&text](const KeyOrder& a, const KeyOrder& b) {
        if (a.isText != b.isText)
            return !a.isText;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.nextRank != b.nextRank)
            return a.nextRank < b.nextRank;
        if (a.isText) {
            const int c = text(a).compare(text(b));
            if (c != 0)
                return c < 0;
        }
        return a.frame < b.frame;
    });
    const auto sameKey = [&text](const KeyOrder& a, const KeyOrder& b) {
        return sameRanks(a, b) && (!a.isText || text(a) == text(b));
    };
    // The last frame of each key, where that frame leaves the key present.
    std::vector<quint32> live;
    live.reserve(order.size());
    for (auto first = order.begin(); first != order.end();) {
        auto next = first + 1;
        while (next != order.end() && sameKey(*first, *next))
            ++next;
        // A frame makes the one before it obsolete when that one left the key present.
        for (auto it = first + 1; it != next; ++it)
            scan.obsolete += (it - 1)->deletion ? 0 : 1;
        if (!(next - 1)->deletion)
            live.push_back((next - 1)->frame);
        first = next;
    }
    scan.entries.reserve(live.size());
    scan.liveFrames.reserve(live.size());
    // Two steps ahead: a frame, and once it has arrived the header of its key's text, whose
    // reference count the copy of the key raises (it ends right before the characters).
    constexpr size_t kAhead = 8;
    for (size_t j = 0; j < live.size(); ++j) {
        if (j + 2 * kAhead < live.size())
            prefetch(&scanned[live[j + 2 * kAhead]], sizeof(Scanned));
        if (j + kAhead < live.size())
            __builtin_prefetch(reinterpret_cast<const char*>(
                                   scanned[live[j + kAhead]].frame.key.text().constData()) -
                               1);
        Scanned& last = scanned[live[j]];
        scan.liveFrames.appendInOrder(last.frame.key, last.span);
        scan.entries.appendInOrder(std::move(last.frame.key), std::move(last.frame.value));
    }
    return scan;
}

} // namespace box
