#pragma once

#include <QString>

namespace box {

class FileAccess;

// Where the files of one box live. The one place that knows the file-name rules.
struct BoxFiles
{
    QString directory;      // the directory holding boxFile, without a trailing separator
    QString name;           // lower-cased
    QString boxFile;        // <directory>/<name>.data, or what a link there names (below)
    QString lockFile;       // <home>/<name>.lock: beside the name the user sees, even for a link
    QString compactionFile; // the box file's path + "c", so compaction renames within one directory
};

// Fills `files` for a box in `home`; fails (with a reason) for a name that is empty or would
// leave the directory.
bool boxFiles(const QString& home, const QString& name, BoxFiles& files, QString* error);

// Looks at what stands in the box file's place. A directory, FIFO, device or socket there fails
// with kNotRegularFile (files unchanged, so errors name the file the user sees). A symbolic link
// points boxFile, directory and compactionFile at the file it names, so compaction replaces that
// file and the link stays. Returns 0 or an errno.
int resolveBoxFile(BoxFiles& files, FileAccess& fileAccess);

QString normalizedDirectory(const QString& directory);
QString boxFileName(const QString& name);

} // namespace box
