#pragma once

#include "box_key.h"
#include "frame.h"
#include "key_map.h"
#include "value.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace box {

class AdapterRegistry;
class FileAccess;

struct FrameProblem
{
    qint64 offset = 0; // where the frame starts in the file
    QString reason;
};

// What the frames of a box file hold. The one decoder of box files: opening a box uses it too.
struct FrameScan
{
    KeyMap<Value> entries;
    KeyMap<FrameSpan> liveFrames; // the frame holding each entry's current value
    int frames = 0;               // frames decoded
    int obsolete = 0;             // frames a later frame replaced or deleted
    qint64 goodLength = 0;        // end of the last frame decoded
    // The frame where an untrusted tail starts (cut off, bad length, checksum mismatch); opening
    // a box truncates the file there.
    std::optional<FrameProblem> damage;
    // The damage is a frame that the end of the file cuts off (too few bytes for its length, or a
    // length past the end): what a frame still being appended looks like too.
    bool damageCutOff = false;
    // A frame that passes its checksum but cannot be decoded; opening a box fails.
    std::optional<FrameProblem> undecodable;
};

FrameScan scanFrames(QByteArrayView fileBytes, const AdapterRegistry& adapters);

// A read-only look at a box on disk, for the command line: never writes, locks or truncates.
struct BoxSnapshot
{
    QString filePath;                // the file read (a link's target); empty when there is none
    bool fromCompactionFile = false; // the box file is missing and its compaction file stands in
    bool leftoverCompactionFile = false; // a compaction file lies beside the box file
    QString readError;                   // the file exists but cannot be read
    FrameScan scan;
};

// Reads while the box may be open elsewhere: a frame cut off at the end can be one the owner is
// still appending, so the file is read once more after a short pause before that counts as
// damage. `fileAccess` is the real file system when null.
BoxSnapshot readBoxSnapshot(const QString& directory, const QString& name,
                            const AdapterRegistry& adapters, FileAccess* fileAccess = nullptr);

} // namespace box
