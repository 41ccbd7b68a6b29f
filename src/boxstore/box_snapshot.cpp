#include "box_snapshot.h"

#include "box_files.h"

#include <QFile>
#include <QFileInfo>

namespace box {

BoxSnapshot readBoxSnapshot(const QString& directory, const QString& name,
                            const AdapterRegistry& adapters)
{
    BoxSnapshot snapshot;
    BoxFiles files;
    if (!boxFiles(directory, name, files, &snapshot.readError))
        return snapshot;

    const bool boxExists = QFileInfo::exists(files.boxFile);
    const bool compactionExists = QFileInfo::exists(files.compactionFile);
    snapshot.leftoverCompactionFile = boxExists && compactionExists;
    // Opening would restore a compaction file that stands without its box file.
    snapshot.fromCompactionFile = !boxExists && compactionExists;
    if (!boxExists && !compactionExists)
        return snapshot;
    snapshot.filePath = boxExists ? files.boxFile : files.compactionFile;

    QFile file(snapshot.filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        snapshot.readError =
            QStringLiteral("Cannot read %1: %2").arg(snapshot.filePath, file.errorString());
        return snapshot;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        snapshot.readError =
            QStringLiteral("Cannot read %1: %2").arg(snapshot.filePath, file.errorString());
        return snapshot;
    }
    snapshot.scan = scanFrames(bytes, adapters);
    return snapshot;
}

} // namespace box
