/*
 * Builds the calendar view. markers pairs each date of the month page around the day with its
 * count from calendarview::markerCounts. list turns calendarview::dayList into id, title and time
 * entries. calendarAgenda joins both into one map.
 */
#include "calendar_agenda.h"

#include "viewrules/calendar_rules.h"

namespace {

box::Value markers(const AgendaDay& agenda)
{
    const QList<QDate> page = calendarview::monthPageDays(agenda.day.date());
    // markerCounts gets the first page date and the page length and returns counts indexed like
    // page, so counts[i] belongs to page[i].
    const QList<int> counts = calendarview::markerCounts(agenda.events, page.first(),
                                                         int(page.size()), agenda.today.date());
    box::ValueMap entries;
    for (qsizetype i = 0; i < page.size(); ++i) {
        // Dates are keyed in ISO form, such as 2026-12-16, in page order.
        entries.push_back(
            {box::Value::text(page[i].toString(Qt::ISODate)), box::Value::integer(counts[i])});
    }
    return box::Value::map(std::move(entries));
}

box::Value list(const AgendaDay& agenda)
{
    box::ValueList items;
    for (const PlanEvent& event : calendarview::dayList(agenda.events, agenda.day, agenda.today)) {
        items.push_back(box::Value::map({
            {box::Value::text("id"), box::Value::text(event.id())},
            {box::Value::text("title"), box::Value::text(event.title())},
            {box::Value::text("timeText"),
             box::Value::text(calendarview::timeText(event, agenda.day))},
        }));
    }
    return box::Value::list(std::move(items));
}

} // namespace

box::Value calendarAgenda(const AgendaDay& agenda)
{
    return box::Value::map({
        {box::Value::text("markers"), markers(agenda)},
        {box::Value::text("list"), list(agenda)},
    });
}
