/*
 * Gives the platform's writable documents location as reported by Qt.
 */
#include "app_paths.h"

#include <QStandardPaths>

QString appDocumentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
