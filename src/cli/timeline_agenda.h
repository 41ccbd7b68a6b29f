#pragma once

#include "agenda_day.h"
#include "boxstore/value.h"

// The timeline of the day: its cards in drawing order as {"id", "title", "top", "height",
// "detail", "done"}; "detail" is null when the card is too low to show one.
box::Value timelineAgenda(const AgendaDay& agenda);
