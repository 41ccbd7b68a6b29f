/*
 * Keeps TZ naming a zone file so the C library caches the zone, and forces a reload by changing TZ
 * briefly.
 */
#include "local_zone.h"

#include <QDir>

#include <ctime>

namespace localzone {

namespace {
constexpr char kTz[] = "TZ";
}

void pinSystemZone()
{
    if (!qEnvironmentVariableIsSet(kTz))
        qputenv(kTz, ":/etc/localtime");
}

QString zoneFile()
{
    QString file = qEnvironmentVariable(kTz);
    if (file.startsWith(u':'))
        file.remove(0, 1);
    return QDir::isAbsolutePath(file) ? file : QString();
}

void reread()
{
    const bool wasSet = qEnvironmentVariableIsSet(kTz);
    const QByteArray zone = qgetenv(kTz);
    // tzset() sees a different TZ value here, so the restore below makes it load the zone again.
    qputenv(kTz, "UTC0");
    tzset();
    if (wasSet)
        qputenv(kTz, zone);
    else
        qunsetenv(kTz);
    tzset();
}

} // namespace localzone
