#pragma once

#include <QString>

// The process's local time zone, as the C library keeps it: every local-time conversion of Qt
// and of QML goes through it.
namespace localzone {

// Names the system's zone file in TZ when TZ is unset. Without TZ, glibc looks at
// /etc/localtime again on every local-time conversion, which made opening a large box several
// times slower; named, the zone is read once and kept until reread().
void pinSystemZone();

// The zone file that TZ names (":/path" or "/path"); empty when TZ is unset or names a zone by
// name or rule, which stays as it is for the whole run.
QString zoneFile();

// Reads the zone again, after its file changed. glibc keeps the zone while TZ keeps its value,
// so TZ is set to UTC and back around it.
void reread();

} // namespace localzone
