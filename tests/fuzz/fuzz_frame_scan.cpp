// libFuzzer target: any bytes as a box file must scan without a crash, a leak or an allocation
// beyond what the bytes could hold, and the scan must account for every byte.
#include "box_test_support.h"
#include "boxstore/box_snapshot.h"
#include "models/plan_event.g.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkScan(QByteArrayView file, const box::AdapterRegistry& adapters)
{
    const box::FrameScan scan = box::scanFrames(file, adapters);
    const bool stopped = scan.damage || scan.undecodable;
    if (scan.goodLength > file.size() || (!stopped && scan.goodLength != file.size()) ||
        scan.entries.size() != scan.liveFrames.size() || scan.obsolete > scan.frames)
        __builtin_trap();
}

// The same bytes with every frame's checksum made right, so mutations inside frames reach the
// key and value decoders instead of stopping at the checksum.
QByteArray withFixedChecksums(QByteArray file)
{
    qsizetype pos = 0;
    while (file.size() - pos >= 8) {
        const auto* p = reinterpret_cast<const uchar*>(file.constData() + pos);
        const quint32 length = p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24;
        if (length < 8 || length > quint32(file.size() - pos))
            break;
        boxtest::fixChecksum(file, pos);
        pos += qsizetype(length);
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const box::AdapterRegistry adapters = [] {
        box::AdapterRegistry registry;
        registry.add(std::make_shared<boxtest::NoteAdapter>());
        return registry;
    }();
    // The same type id read as plan events, whose adapter decodes its fields itself.
    static const box::AdapterRegistry planEvents = [] {
        box::AdapterRegistry registry;
        registry.add(std::make_shared<PlanEventAdapter>());
        return registry;
    }();
    const auto* bytes = reinterpret_cast<const char*>(data);

    const QByteArrayView file(bytes, qsizetype(size));
    const QByteArray fixed = withFixedChecksums(file.toByteArray());
    for (const box::AdapterRegistry* registry : {&adapters, &planEvents}) {
        checkScan(file, *registry);
        checkScan(fixed, *registry);
    }

    // The value reader on its own, as adapters and other callers use it.
    box::ValueReader reader(bytes, qsizetype(size), &adapters);
    reader.readValue();
    if (reader.position() > qsizetype(size))
        __builtin_trap();
    return 0;
}
