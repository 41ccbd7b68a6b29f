#pragma once

#include "models/plan_event.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The calendar tab: which events mark a day of the month calendar, and the list of the selected
// day S with its time texts. T is today (a local midnight).
namespace calendarview {

// Events with a start, or countdowns with a deadline; the markers and the list use only these.
bool isCandidate(const PlanEvent& event);
// Whether the event loader returns the event for day d (completed events included).
bool marksDay(const PlanEvent& event, const QDate& d, const QDate& today);
// The loader's count for each of `dayCount` days from `first` on, in one pass over the events.
QList<int> markerCounts(const QList<PlanEvent>& events, const QDate& first, int dayCount,
                        const QDate& today);
// Candidates not done on S and falling on S, in store order.
QList<PlanEvent> dayList(const QList<PlanEvent>& events, const QDateTime& s,
                         const QDateTime& today);
// The Sunday on or before `day`: weeks start on Sunday.
QDate startOfWeek(QDate day);
// The month page holding `day`: whole weeks from the one with the 1st of its month to the one
// with the last day.
QList<QDate> monthPageDays(QDate day);

// "HH:mm - HH:mm", or for a countdown "截止: MM-dd HH:mm\n今日计划: HH:mm - HH:mm".
QString timeText(const PlanEvent& event, const QDateTime& s);

} // namespace calendarview
