#pragma once

#include "ical_item.h"

#include <QByteArray>

#include <optional>

namespace ical {

// Every VTODO and VEVENT of a text that begins with BEGIN:expectedFirst (see readCalendar).
std::optional<IcalReading> readText(const QByteArray& text, const QByteArray& expectedFirst,
                                    IcalError* error);

} // namespace ical
