#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The start and end a dialog edits, with the rules of picking them. The add dialog, the edit
// dialog and the input-bar sheet share these; they differ only in whether an end pick moves the
// start.
struct StartEnd
{
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    friend bool operator==(const StartEnd&, const StartEnd&) = default;
};

namespace startend {

// What the end pick does to a start that is none or lies after the new end.
enum class EndPick
{
    KeepStart,
    StartFollows // the start becomes end minus one hour
};

// Where the start pickers open: the start, or now.
QDateTime startPickInitial(const StartEnd& times, const QDateTime& now);
// Where the date-then-time end pickers open: the end, else start plus one hour, else now plus
// one hour.
QDateTime endPickInitial(const StartEnd& times, const QDateTime& now);
// Where a time-only end picker opens: the end, else the start, else now.
QDateTime endTimeInitial(const StartEnd& times, const QDateTime& now);

// "MM-dd HH:mm", the form of start and end in the dialogs.
QString shortText(const QDateTime& t);

// A picked value as stored: local, at its minute, seconds zero.
QDateTime atMinute(const QDateTime& picked);

// The new start; an end that is none or lies before it becomes start plus one hour (an equal end
// stays).
StartEnd withStart(StartEnd times, const QDateTime& picked);
StartEnd withEnd(StartEnd times, const QDateTime& picked, EndPick rule);

} // namespace startend
