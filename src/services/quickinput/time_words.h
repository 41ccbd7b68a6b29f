#pragma once

#include "phrase_reading.h"
#include "time_grammar.h"

#include <string_view>

// The word tables of the time grammar. Each rule takes the longest entry that stands at its
// position, so 「大后天」 wins over 「后天」 and 「下下个」 over 「下」.
namespace timewords {

using timegrammar::PartOfDay;

struct RelativeDay
{
    std::u16string_view text;
    int days;
    PartOfDay part = PartOfDay::None;
};
inline constexpr RelativeDay kRelativeDays[] = {
    {u"大前天", -3},
    {u"前天", -2},
    {u"昨天", -1},
    {u"昨日", -1},
    {u"今天", 0},
    {u"今日", 0},
    {u"明天", 1},
    {u"明日", 1},
    {u"后天", 2},
    {u"大后天", 3},
    {u"昨晚", -1, PartOfDay::Evening},
    {u"今早", 0, PartOfDay::Morning},
    {u"今晨", 0, PartOfDay::Morning},
    {u"今晚", 0, PartOfDay::Evening},
    {u"今夜", 0, PartOfDay::Night},
    {u"明早", 1, PartOfDay::Morning},
    {u"明晨", 1, PartOfDay::Morning},
    {u"明晚", 1, PartOfDay::Evening},
};

struct Period
{
    std::u16string_view text;
    PartOfDay part;
};
inline constexpr Period kPeriods[] = {
    {u"凌晨", PartOfDay::EarlyMorning}, {u"早上", PartOfDay::Morning},
    {u"早晨", PartOfDay::Morning},      {u"清晨", PartOfDay::Morning},
    {u"上午", PartOfDay::Forenoon},     {u"中午", PartOfDay::Noon},
    {u"下午", PartOfDay::Afternoon},    {u"傍晚", PartOfDay::Dusk},
    {u"晚上", PartOfDay::Evening},      {u"晚间", PartOfDay::Evening},
    {u"夜里", PartOfDay::Night},        {u"夜间", PartOfDay::Night},
    {u"夜晚", PartOfDay::Night},        {u"深夜", PartOfDay::LateNight},
    {u"半夜", PartOfDay::LateNight},    {u"午夜", PartOfDay::Midnight},
};
// Only right before a clock time: 「晚8点」, but 「晚会」 is no evening.
inline constexpr Period kShortPeriods[] = {
    {u"早", PartOfDay::Morning},
    {u"晚", PartOfDay::Evening},
};

// How a period word moves an hour, and the time a part of the day gets when no clock time is
// given (「明天上午 体检」 is 09:00).
enum class HourShift
{
    None,
    MidnightIsZero, // 凌晨12点 is 00:00
    AfterMorning,   // 中午1点 is 13:00, 中午11点 11:00
    Afternoon,      // 下午3点 is 15:00; 12 stays
    Night,          // 晚上8点 is 20:00; 12点 and 1 to 4点 are the night after the day
};
struct PartOfDayRule
{
    int defaultHour;
    HourShift shift;
};
// Indexed by PartOfDay.
inline constexpr PartOfDayRule kPartOfDayRules[] = {
    {0, HourShift::None},           // None
    {5, HourShift::MidnightIsZero}, // 凌晨
    {8, HourShift::None},           // 早上
    {9, HourShift::None},           // 上午
    {12, HourShift::AfterMorning},  // 中午
    {15, HourShift::Afternoon},     // 下午
    {18, HourShift::Afternoon},     // 傍晚
    {20, HourShift::Night},         // 晚上
    {22, HourShift::Night},         // 夜里
    {23, HourShift::Night},         // 半夜
    {24, HourShift::Night},         // 午夜
};

struct WeekPrefix
{
    std::u16string_view text;
    int weeks;
};
inline constexpr WeekPrefix kWeekPrefixes[] = {
    {u"这", 0},     {u"这个", 0}, {u"本", 0},    {u"下", 1},    {u"下个", 1},    {u"下下", 2},
    {u"下下个", 2}, {u"上", -1},  {u"上个", -1}, {u"上上", -2}, {u"上上个", -2},
};
struct Word
{
    std::u16string_view text;
};
inline constexpr Word kWeekWords[] = {{u"周"}, {u"星期"}, {u"礼拜"}};

struct MonthPrefix
{
    std::u16string_view text;
    int months;
};
inline constexpr MonthPrefix kMonthPrefixes[] = {
    {u"本月", 0},   {u"这月", 0},     {u"这个月", 0}, {u"当月", 0},    {u"下月", 1},
    {u"下个月", 1}, {u"下下个月", 2}, {u"上月", -1},  {u"上个月", -1},
};

struct YearPrefix
{
    std::u16string_view text;
    int years;
};
inline constexpr YearPrefix kYearPrefixes[] = {
    {u"今年", 0}, {u"明年", 1}, {u"后年", 2}, {u"去年", -1}, {u"前年", -2},
};

// Units of 「3天后」「两周后」「一个月后」.
enum class DayUnit
{
    Day,
    Week,
    Month,
    Year
};
struct DayUnitWord
{
    std::u16string_view text;
    DayUnit unit;
};
inline constexpr DayUnitWord kDayUnits[] = {
    {u"天", DayUnit::Day},      {u"日", DayUnit::Day},      {u"周", DayUnit::Week},
    {u"星期", DayUnit::Week},   {u"个星期", DayUnit::Week}, {u"礼拜", DayUnit::Week},
    {u"个礼拜", DayUnit::Week}, {u"个月", DayUnit::Month},  {u"年", DayUnit::Year},
};
inline constexpr Word kAfterWords[] = {{u"后"}, {u"之后"}, {u"以后"}};
inline constexpr Word kBeforeWords[] = {{u"前"}, {u"之前"}, {u"以前"}};

struct Festival
{
    enum class Calendar
    {
        Gregorian,
        Lunar,
        NewYearsEve,
        SolarTerm // day: the sun's longitude in degrees
    };
    std::u16string_view text;
    Calendar calendar;
    int month;
    int day;
};
// 「节」 may follow any of them (「国庆节」「中秋节」).
inline constexpr Festival kFestivals[] = {
    {u"元旦", Festival::Calendar::Gregorian, 1, 1},
    {u"情人节", Festival::Calendar::Gregorian, 2, 14},
    {u"妇女节", Festival::Calendar::Gregorian, 3, 8},
    {u"劳动节", Festival::Calendar::Gregorian, 5, 1},
    {u"儿童节", Festival::Calendar::Gregorian, 6, 1},
    {u"国庆", Festival::Calendar::Gregorian, 10, 1},
    {u"平安夜", Festival::Calendar::Gregorian, 12, 24},
    {u"圣诞", Festival::Calendar::Gregorian, 12, 25},
    {u"春节", Festival::Calendar::Lunar, 1, 1},
    {u"除夕", Festival::Calendar::NewYearsEve, 0, 0},
    {u"元宵", Festival::Calendar::Lunar, 1, 15},
    {u"端午", Festival::Calendar::Lunar, 5, 5},
    {u"七夕", Festival::Calendar::Lunar, 7, 7},
    {u"中秋", Festival::Calendar::Lunar, 8, 15},
    {u"重阳", Festival::Calendar::Lunar, 9, 9},
    {u"腊八", Festival::Calendar::Lunar, 12, 8},
    {u"小年", Festival::Calendar::Lunar, 12, 23},
    {u"清明", Festival::Calendar::SolarTerm, 0, 15},
    {u"冬至", Festival::Calendar::SolarTerm, 0, 270},
};

// Months only the lunar calendar names.
struct LunarMonth
{
    std::u16string_view text;
    int month;
};
inline constexpr LunarMonth kLunarMonths[] = {{u"正月", 1}, {u"冬月", 11}, {u"腊月", 12}};
inline constexpr Word kLunarMarks[] = {{u"农历"}, {u"阴历"}};

struct RepeatWord
{
    std::u16string_view text;
    RepeatRule::Frequency frequency;
    bool workdays = false;
    PartOfDay part = PartOfDay::None;
};
inline constexpr RepeatWord kRepeatWords[] = {
    {u"每天", RepeatRule::Frequency::Daily},
    {u"每日", RepeatRule::Frequency::Daily},
    {u"天天", RepeatRule::Frequency::Daily},
    {u"每晚", RepeatRule::Frequency::Daily, false, PartOfDay::Evening},
    {u"每周", RepeatRule::Frequency::Weekly},
    {u"每星期", RepeatRule::Frequency::Weekly},
    {u"每个星期", RepeatRule::Frequency::Weekly},
    {u"每礼拜", RepeatRule::Frequency::Weekly},
    {u"每个礼拜", RepeatRule::Frequency::Weekly},
    {u"每月", RepeatRule::Frequency::Monthly},
    {u"每个月", RepeatRule::Frequency::Monthly},
    {u"每年", RepeatRule::Frequency::Yearly},
    {u"工作日", RepeatRule::Frequency::Daily, true},
    {u"每个工作日", RepeatRule::Frequency::Daily, true},
    {u"每工作日", RepeatRule::Frequency::Daily, true},
};

inline constexpr Word kRangeWords[] = {{u"到"}, {u"至"}, {u"-"},  {u"~"}, {u"～"},
                                       {u"—"},  {u"–"},  {u"－"}, {u"——"}};
inline constexpr Word kHourMarks[] = {{u"点"}, {u"时"}, {u"點"}};
inline constexpr Word kDayMarks[] = {{u"日"}, {u"号"}};
// 「3号楼」 is a building, not the 3rd.
inline constexpr std::u16string_view kNotAfterDayNumber = u"楼线门床房厅位馆口机车";

} // namespace timewords
