/*
 * Builds the timeline for one agenda day. timeline::cards lays out the day's events, and each card
 * becomes a map holding the event's id and title, the top and height of its place, an optional
 * detail and its done flag. The maps are listed in the order that cards returns them.
 */
#include "timeline_agenda.h"

#include "viewrules/timeline_rules.h"

box::Value timelineAgenda(const AgendaDay& agenda)
{
    box::ValueList cards;
    for (const timeline::Card& card : timeline::cards(agenda.events, agenda.day, agenda.today)) {
        cards.push_back(box::Value::map({
            {box::Value::text("id"), box::Value::text(card.event.id())},
            {box::Value::text("title"), box::Value::text(card.event.title())},
            {box::Value::text("top"), box::Value::real(card.place.top())},
            {box::Value::text("height"), box::Value::real(card.place.height())},
            {box::Value::text("detail"),
             card.detail ? box::Value::text(*card.detail) : box::Value()},
            {box::Value::text("done"), box::Value::boolean(card.done)},
        }));
    }
    return box::Value::list(std::move(cards));
}
