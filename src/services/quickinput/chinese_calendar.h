#pragma once

#include <QDate>

#include <optional>

// Dates of the Chinese lunisolar calendar and of the solar terms, for festivals and lunar dates
// typed into quick add.
namespace chinesecalendar {

struct LunarDate
{
    int month = 1; // 1 正月 … 12 腊月
    bool leapMonth = false;
    int day = 1; // 1 初一 … 30 三十
};

// The first day on or after `from` that is this lunar month and day; nothing when none comes in
// the next 60 lunar years (a leap month that never recurs so soon, or a 30th that never falls
// in a short month).
std::optional<QDate> nextLunarDate(const LunarDate& date, QDate from);
// The eve of the lunar new year (除夕: 腊月廿九 or 三十) on or after `from`.
std::optional<QDate> nextNewYearsEve(QDate from);
// The day in China (UTC+8) on which the sun reaches this apparent ecliptic longitude in the
// given Gregorian year: 15° is 清明, 270° 冬至.
QDate solarTermDay(int year, double longitudeDegrees);

} // namespace chinesecalendar
