#pragma once

#include "models/plan_event.h"

#include <QByteArray>
#include <QList>

// Plan events as CSV for spreadsheet programs (RFC 4180): UTF-8 with a byte order mark, a
// header row of the field names, one row per event, CRLF line ends.
namespace plan_csv {

QByteArray write(const QList<PlanEvent>& events);

} // namespace plan_csv
