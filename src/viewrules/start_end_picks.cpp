/*
 * Works out where the start and end pickers open and applies a picked start or end to a StartEnd.
 * Each pick is cut to the minute in local time, and a picked start pushes the end forward when the
 * end would lie before it.
 */
#include "start_end_picks.h"

#include <QTime>

namespace startend {

namespace {
constexpr qint64 kOneHourSecs = 60 * 60;
}

QDateTime startPickInitial(const StartEnd& times, const QDateTime& now)
{
    return times.start.value_or(now);
}

QDateTime endPickInitial(const StartEnd& times, const QDateTime& now)
{
    if (times.end)
        return *times.end;
    // Without an end, the picker opens one hour after the start, or one hour after now when there
    // is no start either.
    return times.start.value_or(now).addSecs(kOneHourSecs);
}

QDateTime endTimeInitial(const StartEnd& times, const QDateTime& now)
{
    return times.end.value_or(times.start.value_or(now));
}

QString shortText(const QDateTime& t)
{
    return t.toString(QStringLiteral("MM-dd HH:mm"));
}

QDateTime atMinute(const QDateTime& picked)
{
    const QDateTime local = picked.toLocalTime();
    const QTime t = local.time();
    // Rebuilding the value from the date and the hour and minute drops seconds and milliseconds.
    return QDateTime(local.date(), QTime(t.hour(), t.minute()), Qt::LocalTime);
}

StartEnd withStart(StartEnd times, const QDateTime& picked)
{
    times.start = atMinute(picked);
    if (!times.end || *times.end < *times.start)
        times.end = times.start->addSecs(kOneHourSecs);
    return times;
}

StartEnd withEnd(StartEnd times, const QDateTime& picked, EndPick rule)
{
    times.end = atMinute(picked);
    // With KeepStart, the start stays as it is, even when it now lies after the new end.
    if (rule == EndPick::StartFollows && (!times.start || *times.start > *times.end))
        times.start = times.end->addSecs(-kOneHourSecs);
    return times;
}

} // namespace startend
