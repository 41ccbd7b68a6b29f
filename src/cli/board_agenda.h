#pragma once

#include "agenda_day.h"
#include "boxstore/value.h"

// The board of the day: the four quadrant labels in board order, each with its cards in cell
// order as {"id", "title", "timeText", "done", "location"}.
box::Value boardAgenda(const AgendaDay& agenda);
