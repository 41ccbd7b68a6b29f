/*
 * Reads the app's boxes as snapshots without opening them for writing. readAppBox takes a snapshot
 * with the shared adapter registry and turns its faults into messages on err.
 */
#include "box_reading.h"

#include "models/plan_event.g.h"

#include <QTextStream>

const box::AdapterRegistry& appAdapters()
{
    // Built once on the first call, as a function-local static, and shared by every later call.
    static const box::AdapterRegistry registry = [] {
        box::AdapterRegistry r;
        r.add(std::make_shared<PlanEventAdapter>());
        return r;
    }();
    return registry;
}

bool readAppBox(const QString& directory, const char* name, QTextStream& err, box::FrameScan& scan)
{
    const box::BoxSnapshot snapshot =
        box::readBoxSnapshot(directory, QString::fromLatin1(name), appAdapters());
    if (!snapshot.readError.isEmpty()) {
        err << "orvelle-cli: " << snapshot.readError << '\n';
        return false;
    }
    // An undecodable frame fails the whole read. A damaged tail only warns, and the frames before
    // it are kept.
    if (snapshot.scan.undecodable) {
        err << "orvelle-cli: " << snapshot.filePath << ": frame at byte "
            << snapshot.scan.undecodable->offset
            << " cannot be decoded: " << snapshot.scan.undecodable->reason << '\n';
        return false;
    }
    if (snapshot.scan.damage) {
        err << "orvelle-cli: " << snapshot.filePath << ": damaged from byte "
            << snapshot.scan.damage->offset << " (" << snapshot.scan.damage->reason
            << "); reading the frames before it\n";
    }
    // scan is written only on success, so callers must not use it when false is returned.
    scan = snapshot.scan;
    return true;
}
