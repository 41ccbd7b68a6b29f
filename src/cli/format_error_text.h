#pragma once

#include "formats/ical_item.h"

#include <QString>

// The command line's English for what the iCalendar format refuses, in one place.
QString formatErrorText(const ical::IcalError& error);
// The note of an import in which later components replaced earlier ones with the same UID.
QString mergedUidsText(int merged);
