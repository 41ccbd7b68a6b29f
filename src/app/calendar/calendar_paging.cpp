/*
 * Does the page arithmetic on plain QDates and wraps it for QML. The QML wrappers turn date-times
 * into local dates on the way in and back into local midnights on the way out. pageDays fixes a
 * page's span. turnedFocus finds the anchor of a neighbouring page, hasPage tests whether that
 * page overlaps first..last, and turnPage moves to it and clamps the result into the range.
 */
#include "calendar_paging.h"

#include "viewrules/calendar_rules.h"

#include <algorithm>

namespace {
constexpr int kDaysPerWeek = 7;

QDateTime localMidnight(QDate day)
{
    return day.startOfDay();
}

QDate localDay(const QDateTime& dateTime)
{
    return dateTime.toLocalTime().date();
}

// Any integer other than TwoWeeks or Week, out-of-range ones included, acts as Month.
CalendarPaging::Format toFormat(int format)
{
    return format == CalendarPaging::TwoWeeks ? CalendarPaging::TwoWeeks
           : format == CalendarPaging::Week   ? CalendarPaging::Week
                                              : CalendarPaging::Month;
}

// The day a turned page is focused on: the first of its month or the Sunday of its first week.
QDate turnedFocus(QDate focused, CalendarPaging::Format format, int step)
{
    switch (format) {
    case CalendarPaging::Month:
        // Starting from the 1st before adding months keeps a day such as 31 from being trimmed: 31
        // Jan with step 1 gives 1 Feb, not 28 Feb.
        return QDate(focused.year(), focused.month(), 1).addMonths(step);
    case CalendarPaging::TwoWeeks:
        // Steps 14 days from the focused day's week start, so two-week pages are anchored on the
        // focus, not on a fixed grid.
        return calendarview::startOfWeek(focused).addDays(2 * kDaysPerWeek * step);
    case CalendarPaging::Week:
        break;
    }
    return calendarview::startOfWeek(focused).addDays(kDaysPerWeek * step);
}
} // namespace

QList<QDate> CalendarPaging::pageDays(QDate focused, Format format)
{
    if (format == Month)
        return calendarview::monthPageDays(focused);
    const QDate start = calendarview::startOfWeek(focused);
    // Week pages start on the week's first day and span 7 or 14 consecutive days.
    const int count = format == TwoWeeks ? 2 * kDaysPerWeek : kDaysPerWeek;
    QList<QDate> days;
    days.reserve(count);
    for (int i = 0; i < count; ++i)
        days.append(start.addDays(i));
    return days;
}

QDate CalendarPaging::clamp(QDate day, QDate first, QDate last)
{
    if (day < first)
        return first;
    if (day > last)
        return last;
    return day;
}

bool CalendarPaging::hasPage(QDate focused, Format format, int step, QDate first, QDate last)
{
    // A month page counts by its own days: its neighbour-month days belong to other pages.
    const QDate turned = turnedFocus(focused, format, step);
    // A month page counts when its own month overlaps the range: its last day is not before first
    // and its 1st (turned) is not after last.
    if (format == Month)
        return QDate(turned.year(), turned.month(), turned.daysInMonth()) >= first &&
               turned <= last;
    const QList<QDate> days = pageDays(turned, format);
    // Any overlap is enough: the last shown day is not before first and the first shown day is not
    // after last.
    return days.constLast() >= first && days.constFirst() <= last;
}

QDate CalendarPaging::turnPage(QDate focused, Format format, int step, QDate first, QDate last)
{
    if (!hasPage(focused, format, step, first, last))
        return focused;
    // The turned anchor can fall outside the range: with first on 15 Mar, turning back from April
    // gives 1 Mar, which is clamped to 15 Mar.
    return clamp(turnedFocus(focused, format, step), first, last);
}

CalendarPaging::Format CalendarPaging::swipeFormat(Format format, int direction)
{
    // Subtracting moves toward Month for +1 and toward Week for -1; Month (0) with +1 gives -1,
    // which std::clamp holds at Month.
    const int next = int(format) - direction;
    return toFormat(std::clamp(next, int(Month), int(Week)));
}

QDateTime CalendarPaging::clampDay(const QDateTime& day, const QDateTime& first,
                                   const QDateTime& last) const
{
    return localMidnight(clamp(localDay(day), localDay(first), localDay(last)));
}

QDateTime CalendarPaging::turn(const QDateTime& focused, int format, int step,
                               const QDateTime& first, const QDateTime& last) const
{
    return localMidnight(
        turnPage(localDay(focused), toFormat(format), step, localDay(first), localDay(last)));
}

bool CalendarPaging::canTurn(const QDateTime& focused, int format, int step, const QDateTime& first,
                             const QDateTime& last) const
{
    return hasPage(localDay(focused), toFormat(format), step, localDay(first), localDay(last));
}

int CalendarPaging::nextFormat(int format) const
{
    // Cycles Month, TwoWeeks, Week and back: Week gives (2 + 1) % 3, which is 0.
    return (int(toFormat(format)) + 1) % 3;
}

int CalendarPaging::swipedFormat(int format, int direction) const
{
    return swipeFormat(toFormat(format), direction);
}

QString CalendarPaging::nextFormatLabel(int format) const
{
    // Labels the form after the given one, so on Week the button reads Month.
    switch (toFormat(nextFormat(format))) {
    case Month:
        return QStringLiteral("Month");
    case TwoWeeks:
        return QStringLiteral("2 weeks");
    case Week:
        break;
    }
    return QStringLiteral("Week");
}
