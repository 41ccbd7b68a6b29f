#include "chinese_calendar.h"

#include <QtDebug>

#include <cmath>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unordered_map>

namespace chinesecalendar {
namespace {

constexpr int kLunarYearsSearched = 60;

// ICU's Chinese calendar, in UTC so a Julian day number is a whole day. Made once per thread:
// creating one costs far more than a lookup.
icu::Calendar* lunarCalendar()
{
    thread_local std::unique_ptr<icu::Calendar> calendar = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> made(icu::Calendar::createInstance(
            icu::TimeZone::getGMT()->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
        if (U_FAILURE(status)) {
            qWarning("ICU has no Chinese calendar: %s", u_errorName(status));
            made.reset();
        }
        return made;
    }();
    return calendar.get();
}

int lunarYearOf(icu::Calendar& calendar, QDate day, UErrorCode& status)
{
    calendar.clear();
    calendar.set(UCAL_JULIAN_DAY, int(day.toJulianDay()));
    return calendar.get(UCAL_EXTENDED_YEAR, status);
}

// The Gregorian day of a lunar date, or nothing when that year has no such day (ICU would roll
// 腊月三十 of a short month over into the new year).
std::optional<QDate> gregorianOf(icu::Calendar& calendar, int lunarYear, const LunarDate& date)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, lunarYear);
    calendar.set(UCAL_MONTH, date.month - 1);
    calendar.set(UCAL_IS_LEAP_MONTH, date.leapMonth ? 1 : 0);
    calendar.set(UCAL_DATE, date.day);
    const int julianDay = calendar.get(UCAL_JULIAN_DAY, status);
    const bool exact = calendar.get(UCAL_MONTH, status) == date.month - 1 &&
                       calendar.get(UCAL_IS_LEAP_MONTH, status) == (date.leapMonth ? 1 : 0) &&
                       calendar.get(UCAL_DATE, status) == date.day;
    if (U_FAILURE(status) || !exact)
        return std::nullopt;
    return QDate::fromJulianDay(julianDay);
}

// The sun's apparent ecliptic longitude in degrees at a Julian ephemeris day, by the
// low-precision formulas of Meeus' "Astronomical Algorithms" (ch. 25): within 0.01°, that is
// a quarter of an hour of the moment a solar term begins.
double apparentSolarLongitude(double julianEphemerisDay)
{
    constexpr double kDegree = 3.14159265358979323846 / 180;
    const double t = (julianEphemerisDay - 2451545.0) / 36525;
    const double meanLongitude = 280.46646 + 36000.76983 * t + 0.0003032 * t * t;
    const double anomaly = (357.52911 + 35999.05029 * t - 0.0001537 * t * t) * kDegree;
    const double centre = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(anomaly) +
                          (0.019993 - 0.000101 * t) * std::sin(2 * anomaly) +
                          0.000289 * std::sin(3 * anomaly);
    const double node = (125.04 - 1934.136 * t) * kDegree;
    const double longitude = meanLongitude + centre - 0.00569 - 0.00478 * std::sin(node);
    return std::fmod(std::fmod(longitude, 360) + 360, 360);
}

std::optional<QDate> lookUpNextLunarDate(const LunarDate& date, QDate from)
{
    icu::Calendar* calendar = lunarCalendar();
    if (!calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const int firstYear = lunarYearOf(*calendar, from, status);
    if (U_FAILURE(status))
        return std::nullopt;
    for (int year = firstYear; year <= firstYear + kLunarYearsSearched; ++year) {
        const std::optional<QDate> day = gregorianOf(*calendar, year, date);
        if (day && *day >= from)
            return day;
    }
    return std::nullopt;
}

} // namespace

// ICU works out a Chinese year's months from the moon's phases: a lookup costs a few hundred
// microseconds, so the answers are kept. Quick add asks about the same few days, from today.
std::optional<QDate> nextLunarDate(const LunarDate& date, QDate from)
{
    constexpr std::size_t kMaxRemembered = 1024;
    thread_local std::unordered_map<quint64, std::optional<QDate>> remembered;
    const quint64 key = (quint64(from.toJulianDay()) << 16) | quint64(date.month) << 8 |
                        quint64(date.leapMonth) << 7 | quint64(date.day);
    if (const auto found = remembered.find(key); found != remembered.end())
        return found->second;
    if (remembered.size() >= kMaxRemembered)
        remembered.clear();
    return remembered[key] = lookUpNextLunarDate(date, from);
}

std::optional<QDate> nextNewYearsEve(QDate from)
{
    const std::optional<QDate> newYear = nextLunarDate({.month = 1, .day = 1}, from.addDays(1));
    return newYear ? std::optional(newYear->addDays(-1)) : std::nullopt;
}

QDate solarTermDay(int year, double longitudeDegrees)
{
    constexpr double kTropicalYear = 365.2422;
    // 0° (the March equinox) falls about 79 days into the year.
    double day = QDate(year, 1, 1).toJulianDay() - 0.5 + 79 +
                 std::fmod(longitudeDegrees + 360, 360) * kTropicalYear / 360;
    for (int step = 0; step < 6; ++step) {
        const double behind = std::remainder(longitudeDegrees - apparentSolarLongitude(day), 360.0);
        day += behind * kTropicalYear / 360;
    }
    // Terrestrial time runs ahead of universal time by ΔT (NASA's fit for 2005–2050), and China
    // is 8 hours ahead of UTC; a Julian day begins at noon.
    const double y = year - 2000;
    const double deltaTDays = (62.92 + 0.32217 * y + 0.005589 * y * y) / 86400;
    const double chinaDay = day - deltaTDays + 8.0 / 24 + 0.5;
    return QDate::fromJulianDay(qint64(std::floor(chinaDay)));
}

} // namespace chinesecalendar
