#include "calendar_agenda.h"

#include "app/calendar_screen_model.h"

namespace {

constexpr int kDaysPerWeek = 7;

QDate sundayOnOrBefore(QDate day)
{
    return day.addDays(-(day.dayOfWeek() % kDaysPerWeek));
}

box::Value markers(const AgendaDay& agenda)
{
    const QDate day = agenda.day.date();
    const QDate first = sundayOnOrBefore(QDate(day.year(), day.month(), 1));
    const QDate lastWeek = sundayOnOrBefore(QDate(day.year(), day.month(), day.daysInMonth()));
    const int dayCount = int(first.daysTo(lastWeek)) + kDaysPerWeek;
    const QList<int> counts =
        calendarview::markerCounts(agenda.events, first, dayCount, agenda.today.date());
    box::ValueMap entries;
    for (int i = 0; i < dayCount; ++i) {
        entries.push_back({box::Value::text(first.addDays(i).toString(Qt::ISODate)),
                           box::Value::integer(counts[i])});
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
