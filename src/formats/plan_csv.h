#pragma once

#include "models/plan_event.h"

#include <QByteArray>
#include <QList>

// Plan events as CSV for spreadsheet programs (RFC 4180): UTF-8 with a byte order mark, a
// header row of the field names, one row per event, CRLF line ends. A text cell that a
// spreadsheet would run as a formula (one beginning with =, +, -, @, a tab or a carriage return)
// gets a leading apostrophe, which makes it text there. The app's export and orvelle-cli both
// write this, byte for byte.
namespace plan_csv {

QByteArray write(const QList<PlanEvent>& events);

} // namespace plan_csv
