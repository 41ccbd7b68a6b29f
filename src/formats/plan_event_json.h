#pragma once

#include "boxstore/value.h"
#include "models/plan_event.h"

#include <optional>

// A plan event as the JSON of export and import: its 14 fields by name, in field order.
namespace plan_event_json {

box::Value toValue(const PlanEvent& event);

// Reads an event back from a parsed JSON object; id, title, isImportant and isUrgent are
// required, every other field may be missing or null. On failure returns nothing and names
// the field in *error.
std::optional<PlanEvent> fromValue(const box::Value& object, QString* error);

} // namespace plan_event_json
