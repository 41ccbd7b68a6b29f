#pragma once

#include <QString>

namespace box {

// Where the files of one box live. The one place that knows the file-name rules.
struct BoxFiles
{
    QString directory;      // without a trailing separator
    QString name;           // lower-cased
    QString boxFile;        // <directory>/<name>.data
    QString lockFile;       // <directory>/<name>.lock
    QString compactionFile; // the box file's path + "c"
};

// Fills `files`; fails (with a reason) for a name that is empty or would leave the directory.
bool boxFiles(const QString& directory, const QString& name, BoxFiles& files, QString* error);

QString normalizedDirectory(const QString& directory);
QString boxFileName(const QString& name);

} // namespace box
