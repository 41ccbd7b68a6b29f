#pragma once

#include "agenda_day.h"
#include "boxstore/value.h"

// The calendar tab for the day: {"markers": {"yyyy-MM-dd": count} for every day of the day's
// month page (weeks from Sunday, neighbouring months' days included), "list": [{"id", "title",
// "timeText"}]} with the day's list in store order.
box::Value calendarAgenda(const AgendaDay& agenda);
