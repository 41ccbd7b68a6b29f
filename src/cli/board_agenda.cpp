/*
 * Builds the board view as a map of quadrant labels to card lists. For each quadrant in
 * quadrant::kAll, board::cellEvents picks and orders that cell's events for the day. Each event
 * then becomes a card map with its texts and its done state on the day.
 */
#include "board_agenda.h"

#include "models/day_rules.h"
#include "models/quadrant_type.h"
#include "viewrules/board_rules.h"

box::Value boardAgenda(const AgendaDay& agenda)
{
    box::ValueMap quadrants;
    for (const QuadrantType q : quadrant::kAll) {
        box::ValueList cards;
        for (const PlanEvent& event :
             board::cellEvents(agenda.events, q, agenda.day, agenda.today)) {
            // An event without a location gives a null value, so every card has the location key.
            const auto& location = event.location();
            cards.push_back(box::Value::map({
                {box::Value::text("id"), box::Value::text(event.id())},
                {box::Value::text("title"), box::Value::text(event.title())},
                {box::Value::text("timeText"),
                 box::Value::text(board::timeText(event, agenda.day))},
                {box::Value::text("done"),
                 box::Value::boolean(dayrules::doneOn(event, agenda.day))},
                {box::Value::text("location"),
                 location ? box::Value::text(*location) : box::Value()},
            }));
        }
        // Every quadrant is added even when its cell is empty, giving an empty list.
        quadrants.push_back(
            {box::Value::text(quadrant::label(q)), box::Value::list(std::move(cards))});
    }
    return box::Value::map(std::move(quadrants));
}
