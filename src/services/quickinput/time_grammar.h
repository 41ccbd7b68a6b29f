#pragma once

#include "phrase_reading.h"

#include <QDate>
#include <QStringView>

#include <optional>

// The grammar of Chinese time expressions. At a position of a phrase it reads the longest
// expression that starts there:
//
//   expression := length ("后" | "之后" | "以后")          「2小时后」「半小时后」   (offset)
//               | length                                   「1小时」「一个半小时」   (duration)
//               | "从"? clock range-end                     「从8点到11点半」
//               | repeat? day? part? (clock range-end?)?    「每周一上午10点」「明晚8点」
//   day        := relative day | 「3天后」 | absolute date | weekday | month day | festival
//               | lunar date
//   clock      := 早|晚? hour (点|时|:) minutes?            「三点」「十点一刻」「7点4」「15:30」
//   range-end  := (到|至|-|~) clock                         「3-5点」「9:00~10:30」
//
// Each alternative is a function over a PhraseCursor with a small table of its words
// (time_words.h). What an expression means is read later against "now" (time_resolution.h),
// since 「周五」 depends on whether its time is still ahead today.
namespace timegrammar {

enum class PartOfDay : quint8
{
    None,
    EarlyMorning, // 凌晨
    Morning,      // 早上
    Forenoon,     // 上午
    Noon,         // 中午
    Afternoon,    // 下午
    Dusk,         // 傍晚
    Evening,      // 晚上
    Night,        // 夜里
    LateNight,    // 半夜
    Midnight,     // 午夜
};

struct ClockTime
{
    int hour = 0;
    int minute = 0;
    PartOfDay period = PartOfDay::None; // the period word written with it, if any
};

// The day an expression names: a fixed date, or the first day from today that matches (today
// only while the time is still ahead), as a bare weekday or a repeat's first occurrence.
struct DaySpec
{
    enum class Kind : quint8
    {
        None,
        Fixed,
        Next
    };
    Kind kind = Kind::None;
    QDate date;       // Fixed
    int weekday = 0;  // Next: 1 Monday … 7 Sunday, 0 for any
    int monthDay = 0; // Next: 1 … 31, 0 for any
    bool workdays = false;
};

struct TimeExpression
{
    qsizetype from = 0;
    qsizetype to = 0;
    // The text has the shape of a date but names none (「2月30日」): it is no expression, and no
    // other may start inside it.
    bool unreadable = false;
    std::optional<RepeatRule> repeat;
    DaySpec day;
    PartOfDay part = PartOfDay::None; // named without a clock time of its own
    std::optional<ClockTime> clock;
    std::optional<ClockTime> until;
    std::optional<int> durationMinutes;
    std::optional<int> offsetMinutes;
    quint16 parts = 0; // SpanPart bits of what was written
};

// The expression starting at `at`, if any; `today` fixes the absolute dates without a year, the
// relative days and the festivals.
std::optional<TimeExpression> readExpression(QStringView text, qsizetype at, QDate today);

// Whether an expression can start with this character; a quick test before readExpression.
bool canStartExpression(char16_t c);

} // namespace timegrammar
