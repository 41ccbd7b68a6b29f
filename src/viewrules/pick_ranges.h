#pragma once

#include <QDateTime>

// The days the date pickers offer and the month calendar shows, both ends included, as local
// midnights. Every such range lives here; the pickers that begin today (a new countdown's, the
// quick-input sheet's) take only their last day from here.
struct DayRange
{
    QDateTime first;
    QDateTime last;
};

namespace pickranges {

// 2020-01-01 to 2030-01-01: the board's and the timeline's day pickers, the add and edit
// dialogs, and the countdown dialogs (a new countdown from today).
DayRange planDays();
// 2100-01-01: the quick-input sheet's pickers, from today.
QDateTime quickInputLastDay();
// 2020-10-16 to 2030-03-14: the month calendar; other days cannot be selected there.
DayRange calendarDays();

} // namespace pickranges
