#pragma once

#include <QByteArrayView>
#include <QString>

namespace box {

class FileAccess;
struct BoxFiles;

// The steps that replace a box file with new content, shared by compaction and content swaps.
// Each returns an empty text on success, or what failed.

// Writes `bytes` as the box's compaction file and syncs it, so it is durable before it can
// replace the box file. On failure the compaction file is removed again.
QString writeCompactionFile(FileAccess& files, const BoxFiles& names, QByteArrayView bytes);

// Renames the compaction file over the box file; on failure removes the compaction file. The
// directory still has to be synced for the rename to survive a crash.
QString renameCompactionFile(FileAccess& files, const BoxFiles& names);

} // namespace box
