#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// How a reply is shown and what it proposes. Pure, so tests fix the text.
namespace aireply {

// The content without its proposal blocks, trimmed.
QString displayText(const QString& content);
// The events of the first proposal block, each with a new id; empty when there is none or it
// cannot be read (then "JSON Parse Error: ..." goes to the console).
QList<PlanEvent> extractEvents(const QString& content);
// An ISO 8601 date or date-time ("T" or a space between); local without a zone designator,
// UTC with one. Nothing for anything else.
std::optional<QDateTime> parseDateTime(const QString& text);
// "{start} - {end}" with "MM-dd HH:mm" and "HH:mm" in local time, "待定" where there is none.
QString timeRange(const PlanEvent& event);

} // namespace aireply
