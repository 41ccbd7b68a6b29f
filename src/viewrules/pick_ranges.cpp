/*
 * Fixed local-midnight bounds for the date pickers: the plan dialogs' range, the quick input's
 * last day, and the calendar's range.
 */
#include "pick_ranges.h"

namespace pickranges {

namespace {
QDateTime midnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::LocalTime);
}
} // namespace

DayRange planDays()
{
    return {midnight(2020, 1, 1), midnight(2030, 1, 1)};
}

QDateTime quickInputLastDay()
{
    return midnight(2100, 1, 1);
}

DayRange calendarDays()
{
    return {midnight(2020, 10, 16), midnight(2030, 3, 14)};
}

} // namespace pickranges
