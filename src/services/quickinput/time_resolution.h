#pragma once

#include "phrase_reading.h"
#include "time_grammar.h"

#include <QDateTime>
#include <QList>

#include <optional>

// What the time expressions of one phrase say together, read at "now". The first expression of
// each kind counts (the first day, the first clock time, the first part of the day, the first
// length); one that adds nothing is not used, and its words stay in the title.
//
// - A clock time without a period word takes the part of the day named elsewhere (「3点 下午开会」
//   is 15:00); its own period word wins (「上午9点 晚上复习」 is 09:00).
// - A part of the day without a clock time gets its default time (time_words.h): 凌晨 05:00,
//   早上 08:00, 上午 09:00, 中午 12:00, 下午 15:00, 傍晚 18:00, 晚上 20:00, 夜里 22:00,
//   半夜 23:00, 午夜 00:00 of the next day.
// - A time without a day is today; a day without a time is that day without a time (its
//   midnight, no end).
// - A bare weekday (「周五」) and a repeat's first occurrence are the first matching day from
//   today on, today only while the time is still ahead (or when no time is given).
// - The end is the range's end, else the start plus the length, else the start plus one hour.
//   A range's end before its start is read in the afternoon (「11点到1点」), else the next day.
// - An offset (「2小时后」) counts from now, to the minute, and outweighs every day and time.
namespace timeresolution {

struct Resolved
{
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool dayOnly = false;
    std::optional<int> durationMinutes; // a length with nothing to start from
    std::optional<RepeatRule> repeat;
    QList<bool> used; // per expression
};

Resolved resolve(const QList<timegrammar::TimeExpression>& expressions, const QDateTime& now);

} // namespace timeresolution
