/*
 * Reads one Chinese time expression at a given position of a phrase, trying its alternatives in a
 * fixed order over a PhraseCursor. ExpressionReader holds the cursor, today's date and the
 * TimeExpression being filled. Each read method works on a copy of the cursor and assigns it back
 * only on success, so a failed alternative consumes no text. read() first tries a length, which
 * stands alone as an offset or duration; otherwise it tries a repeat word, a day, a part of day
 * and a clock phrase, in that order. A date that has the right shape but names no real day stops
 * reading and still returns an expression covering its text, marked unreadable.
 */
#include "time_grammar.h"

#include "chinese_calendar.h"
#include "phrase_cursor.h"
#include "time_words.h"

#include <bitset>

namespace timegrammar {
namespace {

using namespace timewords;

constexpr int kMaxDigitHour = 99; // digit times roll over like the calendar: 「25点」 is 01:00
// Chinese-numeral hours are capped lower than digit hours, so 「二十五点」 is no clock while 「25点」 is.
constexpr int kMaxChineseHour = 24;
constexpr int kYearsForAYearlessDate = 8; // 「2月29日」 comes at least every eight years

// Records in `parts` which kinds of text the expression held; resolution finds the day-bearing
// expression by the Day bit.
void mark(TimeExpression& e, SpanPart part)
{
    e.parts |= quint16(part);
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) steps back two days.
QDate mondayOf(QDate day)
{
    return day.addDays(1 - day.dayOfWeek());
}

// 1 … 7 for 一…六, 日, 天 and the digits 1 to 7.
int takeWeekdayName(PhraseCursor& c)
{
    // 两, 零 and 〇 are refused outright, and other Chinese digits count only from 1 to 6, because
    // Sunday is written 日 or 天; ASCII digits are taken from 1 to 7.
    const char16_t ch = c.peek();
    int weekday = 0;
    if (ch == u'日' || ch == u'天')
        weekday = 7;
    else if (ch != u'两' && ch != u'零' && ch != u'〇' && phrasechars::chineseDigitValue(ch) >= 1 &&
             phrasechars::chineseDigitValue(ch) <= 6)
        weekday = phrasechars::chineseDigitValue(ch);
    else if (phrasechars::digitValue(ch) >= 1 && phrasechars::digitValue(ch) <= 7)
        weekday = phrasechars::digitValue(ch);
    if (weekday == 0)
        return 0;
    // The digit is taken on a copy, so a refused name leaves `c` untouched.
    PhraseCursor after = c;
    after.take(ch);
    // 「周12」 is no weekday, but 「周一8点」 is Monday.
    if (phrasechars::digitValue(ch) >= 0 && phrasechars::digitValue(after.peek()) >= 0)
        return 0;
    c = after;
    return weekday;
}

// A number within [low, high], taken only when it is.
std::optional<PhraseCursor::Number> takeNumberIn(PhraseCursor& c, int low, int high)
{
    // The number is read on a copy, so a value out of range consumes nothing and the caller can
    // try another reading.
    PhraseCursor at = c;
    const auto number = at.takeNumber();
    if (!number || number->value < low || number->value > high)
        return std::nullopt;
    c = at;
    return number;
}

// The next date with this month and day from today on, for a date written without a year.
std::optional<QDate> nextYearlessDate(int month, int day, QDate today)
{
    // Searches this year and the eight after. 「1月5日」 read on a later day of the year fails the
    // `date >= today` test this year and lands next year. 「2月29日」 skips invalid years until a leap
    // year. A day that never exists, such as 「2月30日」, yields nothing, and callers then mark the
    // text unreadable.
    for (int year = today.year(); year <= today.year() + kYearsForAYearlessDate; ++year) {
        const QDate date(year, month, day);
        if (date.isValid() && date >= today)
            return date;
    }
    return std::nullopt;
}

class ExpressionReader
{
public:
    // The span starts at `at` even when the first thing taken is a word such as 从, so the whole
    // text is covered.
    ExpressionReader(QStringView text, qsizetype at, QDate today)
        : m_c(text, at)
        , m_today(today)
    {
        m_e.from = at;
    }

    std::optional<TimeExpression> read();

private:
    bool readLength(PhraseCursor& c, int& minutes) const;
    bool readOffsetOrDuration();
    bool readRepeat();
    bool readDay();
    bool readRelativeDay();
    bool readDayCount();
    bool readYearPrefixed();
    bool readNumericDate();
    bool readMonthAndDay(PhraseCursor& c, std::optional<int> year);
    bool readWeekday();
    bool readMonthRelative();
    bool readFestival(PhraseCursor& c, std::optional<int> year);
    bool readLunarDate(PhraseCursor& c, std::optional<int> year);
    bool readClockPhrase(bool afterOtherParts);

    // minutesGiven and chineseHour let readClockPhrase refuse a bare Chinese hour inside a word
    // such as 「一点」.
    struct ClockRead
    {
        ClockTime time;
        bool minutesGiven = false;
        bool chineseHour = false;
    };
    std::optional<ClockRead> readClock(PhraseCursor& c) const;
    std::optional<int> readMinutes(PhraseCursor& c) const;
    std::optional<ClockTime> readRangeEnd(PhraseCursor& c) const;

    // The Day bit is what makes resolution choose this expression's day over a repeat's first
    // occurrence.
    void setDate(QDate date)
    {
        m_e.day = {.kind = DaySpec::Kind::Fixed, .date = date};
        mark(m_e, SpanPart::Day);
    }
    // Returns true so the caller's chain of alternatives stops at once. It moves m_c past the bad
    // date, so the expression covers that text and no other can start inside it.
    bool unreadable(const PhraseCursor& c)
    {
        m_e.unreadable = true;
        m_c = c;
        return true;
    }

    PhraseCursor m_c;
    QDate m_today;
    TimeExpression m_e;
};

std::optional<TimeExpression> ExpressionReader::read()
{
    // A length stands alone: nothing may follow it in the same expression.
    if (readOffsetOrDuration()) {
        m_e.to = m_c.pos();
        return m_e;
    }
    // The repeat is read before the day. A day read after it replaces the repeat's first
    // occurrence in m_e.day, as in 「每年12月24日」.
    const bool repeat = readRepeat();
    const bool day = readDay();
    // An unreadable date ends the expression here, with no part of day or clock read after it.
    if (m_e.unreadable) {
        m_e.to = m_c.pos();
        return m_e;
    }
    // A part of day is read after the day, as in 「明天下午」. A relative day such as one meaning
    // tonight may already have set one.
    if (const Period* period = m_c.takeLongest(kPeriods)) {
        m_e.part = period->part;
        mark(m_e, SpanPart::PartOfDay);
    }
    // Anything already read lets the clock skip spaces and accept a bare Chinese hour.
    const bool clock = readClockPhrase(repeat || day || m_e.part != PartOfDay::None);
    // A repeat, a day or a part of day counts as an expression even without a clock.
    if (!repeat && !day && !clock && m_e.part == PartOfDay::None)
        return std::nullopt;
    m_e.to = m_c.pos();
    return m_e;
}

// 「2小时」「半小时」「一个半小时」「1.5小时」「1小时30分钟」「一刻钟」「30分钟」.
bool ExpressionReader::readLength(PhraseCursor& c, int& minutes) const
{
    PhraseCursor at = c;
    // 「半小时」 and 「半个钟头」 give 30 minutes. 半 followed by anything else is no length.
    if (at.take(u'半')) {
        at.take(u'个');
        if (!at.takeWord(u"小时") && !at.takeWord(u"钟头"))
            return false;
        minutes = 30;
        c = at;
        return true;
    }
    const auto number = at.takeNumber();
    // A zero count is no length, so 「0小时」 is refused.
    if (!number || number->value == 0)
        return false;
    int half = 0;
    {
        PhraseCursor decimal = at;
        // Only a digit number takes 「.5」: 「1.5小时」 gives 60 + 30 = 90 minutes. Other decimals are
        // not consumed.
        if (!number->chinese && decimal.take(u'.') && decimal.take(u'5')) {
            half = 30;
            at = decimal;
        }
    }
    if (at.takeWord(u"分钟")) {
        // A half minute is refused, so 「1.5分钟」 is no length.
        if (half)
            return false;
        minutes = number->value;
        c = at;
        return true;
    }
    // 「一刻钟」 gives 1 × 15 = 15 minutes.
    if (at.takeWord(u"刻钟")) {
        minutes = number->value * 15;
        c = at;
        return true;
    }
    // 「一个半小时」: the optional 个 is taken, then 半 adds 30, giving 1 × 60 + 30 = 90 minutes.
    at.take(u'个');
    if (at.take(u'半'))
        half = 30;
    if (!at.takeWord(u"小时") && !at.takeWord(u"钟头"))
        return false;
    minutes = number->value * 60 + half;
    // Trailing minutes are taken only below 60 and only with 分 or 分钟: 「1小时30分钟」 gives 90.
    // Otherwise the cursor stays after 小时.
    PhraseCursor extra = at;
    if (const auto more = extra.takeNumber();
        more && more->value < 60 && (extra.takeWord(u"分钟") || extra.take(u'分'))) {
        minutes += more->value;
        at = extra;
    }
    c = at;
    return true;
}

bool ExpressionReader::readOffsetOrDuration()
{
    PhraseCursor c = m_c;
    int minutes = 0;
    if (!readLength(c, minutes))
        return false;
    // An after word turns the length into an offset from now: 「2小时后」 is an offset of 120 minutes,
    // while 「2小时」 is a duration of 120 minutes.
    if (c.takeLongest(kAfterWords)) {
        m_e.offsetMinutes = minutes;
        mark(m_e, SpanPart::Offset);
    } else {
        m_e.durationMinutes = minutes;
        mark(m_e, SpanPart::Duration);
    }
    m_c = c;
    return true;
}

bool ExpressionReader::readRepeat()
{
    PhraseCursor c = m_c;
    const RepeatWord* word = c.takeLongest(kRepeatWords);
    if (!word)
        return false;
    // The first occurrence is a Next day that is resolved later against the time; its workdays
    // flag follows the repeat word.
    RepeatRule rule{.frequency = word->frequency, .workdaysOnly = word->workdays};
    DaySpec first{.kind = DaySpec::Kind::Next, .workdays = word->workdays};
    switch (word->frequency) {
    case RepeatRule::Frequency::Weekly:
        // 「每周末」 repeats on Saturday (6). 「每周」 with no weekday name gives 0, which matches any day.
        if (c.take(u'末'))
            rule.weekday = 6;
        else
            rule.weekday = takeWeekdayName(c);
        first.weekday = rule.weekday;
        break;
    case RepeatRule::Frequency::Monthly: {
        PhraseCursor day = c;
        // A month day is taken only with a day mark, as in 「每月15号」. Otherwise monthDay stays 0 and
        // every day matches.
        if (const auto number = takeNumberIn(day, 1, 31); number && day.takeLongest(kDayMarks)) {
            rule.monthDay = number->value;
            c = day;
        }
        first.monthDay = rule.monthDay;
        break;
    }
    case RepeatRule::Frequency::Yearly:
        first.kind = DaySpec::Kind::None; // a date may follow; else today
        break;
    case RepeatRule::Frequency::Daily:
        break;
    }
    m_e.repeat = rule;
    m_e.day = first;
    // The repeat word's own part of day replaces any part read so far.
    m_e.part = word->part;
    mark(m_e, SpanPart::Repeat);
    m_c = c;
    return true;
}

bool ExpressionReader::readDay()
{
    // The first alternative that succeeds wins. An unreadable date also returns true, so the chain
    // stops there. Lunar dates are tried before numeric ones, and readLunarDate refuses unmarked
    // text, so plain 「三月十五」 falls through to readNumericDate.
    return readRelativeDay() || readYearPrefixed() || readLunarDate(m_c, std::nullopt) ||
           readDayCount() || readNumericDate() || readWeekday() || readMonthRelative() ||
           readFestival(m_c, std::nullopt);
}

bool ExpressionReader::readRelativeDay()
{
    const RelativeDay* word = m_c.takeLongest(kRelativeDays);
    if (!word)
        return false;
    setDate(m_today.addDays(word->days));
    if (word->part != PartOfDay::None) {
        m_e.part = word->part;
        mark(m_e, SpanPart::PartOfDay);
    }
    return true;
}

// 「3天后」「两周后」「一个月后」「三天前」.
bool ExpressionReader::readDayCount()
{
    PhraseCursor c = m_c;
    const auto number = c.takeNumber();
    // Counts above 999 are refused.
    if (!number || number->value > 999)
        return false;
    const DayUnitWord* unit = c.takeLongest(kDayUnits);
    if (!unit)
        return false;
    int sign = 1;
    // An after word gives a positive count, a before word a negative one: 「三天前」 gives −3. Neither
    // word means no day count.
    if (!c.takeLongest(kAfterWords)) {
        if (!c.takeLongest(kBeforeWords))
            return false;
        sign = -1;
    }
    const int n = sign * number->value;
    switch (unit->unit) {
    case DayUnit::Day:
        setDate(m_today.addDays(n));
        break;
    case DayUnit::Week:
        setDate(m_today.addDays(7 * n));
        break;
    case DayUnit::Month:
        // QDate::addMonths clamps to the month's last day, so a month after the 31st may end on
        // the 30th or earlier.
        setDate(m_today.addMonths(n));
        break;
    case DayUnit::Year:
        setDate(m_today.addYears(n));
        break;
    }
    m_c = c;
    return true;
}

// 「明年春节」「今年12月24日」「明年正月十五」.
bool ExpressionReader::readYearPrefixed()
{
    PhraseCursor c = m_c;
    const YearPrefix* prefix = c.takeLongest(kYearPrefixes);
    if (!prefix)
        return false;
    // The prefix's year offset is added to today's year. Festivals are tried first, then lunar
    // dates, then month and day. 「明年」 with none of them after it is no day here.
    const int year = m_today.year() + prefix->years;
    if (readFestival(c, year) || readLunarDate(c, year) || readMonthAndDay(c, year)) {
        m_c = c;
        return true;
    }
    return false;
}

// 「2027年1月3日」「2027-01-03」「2027/1/3」「12月24日」「1/3」「15号」.
bool ExpressionReader::readNumericDate()
{
    {
        PhraseCursor c = m_c;
        // A written year must be followed by a month and day. If it is not, the whole alternative
        // fails instead of reading the digits as another form.
        if (const auto year = c.takeYearDigits(); year && c.take(u'年')) {
            if (readMonthAndDay(c, *year)) {
                m_c = c;
                return true;
            }
            return false;
        }
    }
    if (readMonthAndDay(m_c, std::nullopt))
        return true;
    PhraseCursor c = m_c;
    const auto first = c.takeNumber();
    // Chinese numerals never start a slash or dash date.
    if (!first || first->chinese)
        return false;
    // Year, month and day joined by '-' or '/'.
    if (first->digits == 4) {
        for (const char16_t separator : {u'-', u'/'}) {
            PhraseCursor ymd = c;
            if (!ymd.take(separator))
                continue;
            const auto month = takeNumberIn(ymd, 1, 12);
            if (!month || month->chinese || !ymd.take(separator))
                return false;
            const auto day = takeNumberIn(ymd, 1, 31);
            if (!day || day->chinese)
                return false;
            const QDate date(first->value, month->value, day->value);
            // A day 30 in February has the right shape, so it is marked unreadable instead of
            // being skipped.
            if (!date.isValid())
                return unreadable(ymd);
            setDate(date);
            m_c = ymd;
            return true;
        }
        return false;
    }
    // 「1/3」 stands as a word of its own, so 「1/2杯」 has no date in it.
    {
        PhraseCursor md = c;
        // The month must follow a word boundary and the day must not be followed by another '/',
        // so 「1/3/5」 is refused.
        if (phrasechars::isBoundary(m_c.before()) && first->value >= 1 && first->value <= 12 &&
            md.take(u'/')) {
            const auto day = takeNumberIn(md, 1, 31);
            if (day && !day->chinese && md.peek() != u'/') {
                const auto date = nextYearlessDate(first->value, day->value, m_today);
                if (!date)
                    return unreadable(md);
                setDate(*date);
                m_c = md;
                return true;
            }
        }
    }
    // A day of the month alone: this month's, or next month's once it has passed.
    if (first->value >= 1 && first->value <= 31 && c.takeLongest(kDayMarks)) {
        // A character from kNotAfterDayNumber right after 号 means the number is no date.
        if (c.before() == u'号' && kNotAfterDayNumber.find(c.peek()) != std::u16string_view::npos)
            return false;
        // Tries this month and the two after it. On the 31st of January, 「30号」 has passed,
        // February has no 30th, and the date lands on 30 March. If no month fits, this returns
        // false, not unreadable.
        for (int months = 0; months <= 2; ++months) {
            const QDate month = QDate(m_today.year(), m_today.month(), 1).addMonths(months);
            const QDate date(month.year(), month.month(), first->value);
            if (date.isValid() && date >= m_today) {
                setDate(date);
                m_c = c;
                return true;
            }
        }
    }
    return false;
}

// 「12月24日」「三月一号」「12月24」, in `year` or the next one to come.
bool ExpressionReader::readMonthAndDay(PhraseCursor& at, std::optional<int> year)
{
    PhraseCursor c = at;
    const auto month = takeNumberIn(c, 1, 12);
    if (!month || !c.take(u'月'))
        return false;
    const auto day = takeNumberIn(c, 1, 31);
    if (!day)
        return false;
    // The day mark is optional, so 「12月24」 is read too.
    c.takeLongest(kDayMarks);
    std::optional<QDate> date;
    if (year) {
        const QDate exact(*year, month->value, day->value);
        if (exact.isValid())
            date = exact;
    } else {
        date = nextYearlessDate(month->value, day->value, m_today);
    }
    // With an explicit year, a day the month lacks is unreadable. Without a year, only a day that
    // never exists is.
    if (!date) {
        at = c;
        return unreadable(c);
    }
    setDate(*date);
    at = c;
    return true;
}

// 「周五」「下周三」「这个星期天」「礼拜六」「下周末」.
bool ExpressionReader::readWeekday()
{
    PhraseCursor c = m_c;
    // The prefix is optional. A week word such as 周 or 星期 is required, and 末 or a weekday name
    // must follow.
    const WeekPrefix* prefix = c.takeLongest(kWeekPrefixes);
    if (!c.takeLongest(kWeekWords))
        return false;
    const int weekday = c.take(u'末') ? 6 : takeWeekdayName(c);
    if (weekday == 0)
        return false;
    if (prefix) {
        // A prefixed weekday is a fixed date counted from this week's Monday, even when it has
        // already passed. From a Wednesday, a prefix worth one week and 三 give Monday + 7 + 2.
        setDate(mondayOf(m_today).addDays(7 * prefix->weeks + weekday - 1));
    } else if (weekday == 6 && c.before() == u'末' && m_today.dayOfWeek() == 7) {
        setDate(m_today); // on a Sunday, 「周末」 is today
    } else {
        // A bare weekday stays open: resolution picks today or a later week according to whether
        // the time is still ahead.
        m_e.day = {.kind = DaySpec::Kind::Next, .weekday = weekday};
        mark(m_e, SpanPart::Day);
    }
    m_c = c;
    return true;
}

// 「下个月15号」「本月19号」「月底」「下个月底」「月初」「年底」.
bool ExpressionReader::readMonthRelative()
{
    PhraseCursor c = m_c;
    const QDate thisMonth(m_today.year(), m_today.month(), 1);
    if (c.takeWord(u"月底")) {
        // The first of next month minus one day is this month's last day, whatever its length.
        setDate(thisMonth.addMonths(1).addDays(-1));
    } else if (c.takeWord(u"月初")) {
        // 「月初」 means today on the 1st, and otherwise the 1st of next month.
        setDate(m_today.day() == 1 ? m_today : thisMonth.addMonths(1));
    } else if (c.takeWord(u"年底")) {
        setDate(QDate(m_today.year(), 12, 31));
    } else if (const MonthPrefix* prefix = c.takeLongest(kMonthPrefixes)) {
        const QDate month = thisMonth.addMonths(prefix->months);
        if (c.take(u'底')) {
            setDate(month.addMonths(1).addDays(-1));
        } else if (c.take(u'初')) {
            setDate(month);
        } else {
            // A prefixed month needs a day with its day mark. 「下个月31号」 in a 30-day month is
            // unreadable.
            const auto day = takeNumberIn(c, 1, 31);
            if (!day || !c.takeLongest(kDayMarks))
                return false;
            const QDate date(month.year(), month.month(), day->value);
            if (!date.isValid())
                return unreadable(c);
            setDate(date);
        }
    } else {
        return false;
    }
    m_c = c;
    return true;
}

// A festival in `year`, or the next one from today.
bool ExpressionReader::readFestival(PhraseCursor& at, std::optional<int> year)
{
    PhraseCursor c = at;
    const Festival* festival = c.takeLongest(kFestivals);
    if (!festival)
        return false;
    // An optional 节 after the name is taken, unless the table word already ends in 节.
    if (festival->text.back() != u'节')
        c.take(u'节');
    // With a year, the search starts from 1 January of that year; otherwise from today.
    const QDate from = year ? QDate(*year, 1, 1) : m_today;
    std::optional<QDate> date;
    switch (festival->calendar) {
    case Festival::Calendar::Gregorian:
        date = year ? QDate(*year, festival->month, festival->day)
                    : nextYearlessDate(festival->month, festival->day, m_today);
        break;
    case Festival::Calendar::Lunar:
        date =
            chinesecalendar::nextLunarDate({.month = festival->month, .day = festival->day}, from);
        break;
    case Festival::Calendar::NewYearsEve:
        date = chinesecalendar::nextNewYearsEve(from);
        break;
    case Festival::Calendar::SolarTerm: {
        // For solar terms the table's day field selects the term. One already past this year moves
        // to next year when no year was written.
        date = chinesecalendar::solarTermDay(from.year(), festival->day);
        if (!year && *date < m_today)
            date = chinesecalendar::solarTermDay(from.year() + 1, festival->day);
        break;
    }
    }
    // A festival with no date found is no day, and other alternatives may still be tried.
    if (!date)
        return false;
    setDate(*date);
    at = c;
    return true;
}

// 「正月十五」「腊月初十」「农历八月十五」「闰六月初一」. Without 农历 or 阴历 it needs a month
// only the lunar calendar names, 闰, or a day written 初…, so 「三月十五日」 stays Gregorian.
bool ExpressionReader::readLunarDate(PhraseCursor& at, std::optional<int> year)
{
    PhraseCursor c = at;
    // `marked` records what makes the date lunar: a lunar mark, 闰, a lunar month name or a day
    // written with 初.
    bool marked = c.takeLongest(kLunarMarks) != nullptr;
    const bool leap = c.take(u'闰');
    marked = marked || leap;
    int month = 0;
    if (const LunarMonth* named = c.takeLongest(kLunarMonths)) {
        month = named->month;
        marked = true;
    } else {
        const auto number = takeNumberIn(c, 1, 12);
        if (!number || !c.take(u'月'))
            return false;
        month = number->value;
    }
    int day = 0;
    if (c.take(u'初')) {
        const auto number = takeNumberIn(c, 1, 10);
        if (!number)
            return false;
        day = number->value;
        marked = true;
    } else {
        // Lunar days run to 30, and a day mark after them is optional.
        const auto number = takeNumberIn(c, 1, 30);
        if (!number)
            return false;
        day = number->value;
        c.takeLongest(kDayMarks);
    }
    // Unmarked text such as 「三月十五日」 is refused here, so it is read as a Gregorian date.
    if (!marked)
        return false;
    const QDate from = year ? QDate(*year, 1, 1) : m_today;
    const auto date =
        chinesecalendar::nextLunarDate({.month = month, .leapMonth = leap, .day = day}, from);
    // When the calendar finds no such lunar day from `from` on, the text is unreadable.
    if (!date) {
        at = c;
        return unreadable(c);
    }
    setDate(*date);
    at = c;
    return true;
}

// 「半」「一刻」「三刻」「钟」「30」「零五」「5分」「过5分」; a single digit without 分 is tens
// (「7点4」 is 07:40, as 「七点四」 is said for 七点四十).
std::optional<int> ExpressionReader::readMinutes(PhraseCursor& c) const
{
    PhraseCursor at = c;
    // 半 gives 30, and 钟 gives 0 as in 「三点钟」.
    if (at.take(u'半')) {
        c = at;
        return 30;
    }
    if (at.take(u'钟')) {
        c = at;
        return 0;
    }
    // 过 needs 分 after the number (「过5分」); 「过5」 is refused.
    const bool past = at.take(u'过');
    const auto number = at.takeNumber();
    if (!number)
        return std::nullopt;
    // Quarters run from 1 to 3: 「十点三刻」 gives 45.
    if (at.take(u'刻')) {
        if (number->value < 1 || number->value > 3)
            return std::nullopt;
        c = at;
        return number->value * 15;
    }
    const bool minuteWord = at.take(u'分');
    // Digit minutes up to 99 are accepted and roll over during resolution. Chinese minutes stop at
    // 59.
    const int limit = number->chinese ? 59 : 99;
    if (number->value > limit || (past && !minuteWord))
        return std::nullopt;
    int minute = number->value;
    // 「7点4」 gives 40, but 「7点04」 and 「7点4分」 keep 4.
    if (!minuteWord && !number->leadingZero && number->digits == 1 && minute < 10)
        minute *= 10;
    c = at;
    return minute;
}

std::optional<ExpressionReader::ClockRead> ExpressionReader::readClock(PhraseCursor& c) const
{
    PhraseCursor at = c;
    ClockRead clock;
    // An optional short period word before the hour becomes the clock's own period.
    if (const Period* period = at.takeLongest(kShortPeriods))
        clock.time.period = period->part;
    const auto hour = at.takeNumber();
    // Digit hours have at most two digits. Chinese hours stop at 24 and digit hours at 99.
    if (!hour || hour->value > (hour->chinese ? kMaxChineseHour : kMaxDigitHour) ||
        (!hour->chinese && hour->digits > 2))
        return std::nullopt;
    clock.time.hour = hour->value;
    clock.chineseHour = hour->chinese;
    // The colon form needs a digit hour and exactly two minute digits: 「15:30」 works, 「15:3」
    // fails.
    if (!hour->chinese && (at.take(u':') || at.take(u'：'))) {
        const auto minute = at.takeNumber();
        if (!minute || minute->chinese || minute->digits != 2)
            return std::nullopt;
        clock.time.minute = minute->value;
        clock.minutesGiven = true;
    } else if (at.takeLongest(kHourMarks)) {
        if (const auto minute = readMinutes(at)) {
            clock.time.minute = *minute;
            clock.minutesGiven = true;
        }
    } else {
        // A number with neither a colon nor an hour mark is no clock.
        return std::nullopt;
    }
    c = at;
    return clock;
}

std::optional<ClockTime> ExpressionReader::readRangeEnd(PhraseCursor& c) const
{
    PhraseCursor at = c;
    if (!at.takeLongest(kRangeWords))
        return std::nullopt;
    // A period between the range word and the clock, as in 「到晚上8点」, applies only when the clock
    // has none of its own.
    const Period* period = at.takeLongest(kPeriods);
    auto clock = readClock(at);
    if (!clock)
        return std::nullopt;
    if (period && clock->time.period == PartOfDay::None)
        clock->time.period = period->part;
    c = at;
    return clock->time;
}

// A clock time and what may end it: 「下午3点到5点」「3-5点」「从8点到11点半」.
bool ExpressionReader::readClockPhrase(bool afterOtherParts)
{
    PhraseCursor c = m_c;
    // Spaces are skipped only after other parts, as in 「明天 3点」. A clock standing alone may start
    // with 从 instead.
    if (afterOtherParts)
        c.skipSpaces();
    else
        c.take(u'从');
    std::optional<ClockRead> clock = readClock(c);
    if (!clock) {
        // 「3-5点」: a bare hour before a range word takes its minutes from nothing.
        PhraseCursor hourOnly = c;
        // For 「3-5点」, the 3 has no hour mark, so it is taken as hour 3 at minute 0 only when a
        // range end follows. The end is then read again below from `hourOnly`.
        const auto hour = hourOnly.takeNumber();
        if (!hour || hour->value > kMaxChineseHour)
            return false;
        PhraseCursor end = hourOnly;
        if (!readRangeEnd(end))
            return false;
        clock = ClockRead{.time = {.hour = hour->value}, .chineseHour = hour->chinese};
        c = hourOnly;
    } else if (!afterOtherParts && clock->chineseHour && !clock->minutesGiven &&
               clock->time.period == PartOfDay::None && !phrasechars::isBoundary(m_c.before())) {
        // 「买一点水果」: a Chinese hour inside a word is no time unless something makes it one.
        return false;
    }
    // A clock without its own period takes the expression's part, which is then cleared, so the
    // part stays only where no clock carries it.
    if (clock->time.period == PartOfDay::None) {
        clock->time.period = m_e.part;
        m_e.part = PartOfDay::None;
    }
    m_e.clock = clock->time;
    mark(m_e, SpanPart::Time);
    // A range end is optional and is read only after the start clock.
    if (auto until = readRangeEnd(c)) {
        m_e.until = until;
        mark(m_e, SpanPart::Range);
    }
    m_c = c;
    return true;
}

// The set holds the first character of every table word, ASCII and fullwidth digits, Chinese
// numerals, and the lead characters of forms written outside the tables, such as 从, 闰, 月 and 年. It
// is indexed by the full 16-bit char16_t range.
std::bitset<0x10000> expressionStarts()
{
    std::bitset<0x10000> starts;
    auto add = [&starts](const auto& table) {
        for (const auto& entry : table)
            starts.set(entry.text.front());
    };
    add(kRelativeDays);
    add(kPeriods);
    add(kShortPeriods);
    add(kWeekPrefixes);
    add(kWeekWords);
    add(kMonthPrefixes);
    add(kYearPrefixes);
    add(kFestivals);
    add(kLunarMonths);
    add(kLunarMarks);
    add(kRepeatWords);
    for (char16_t c = u'0'; c <= u'9'; ++c)
        starts.set(c);
    for (char16_t c = u'０'; c <= u'９'; ++c)
        starts.set(c);
    for (const char16_t c : std::u16string_view(u"零〇一二两三四五六七八九十百千廿卅半从闰月年"))
        starts.set(c);
    return starts;
}

} // namespace

bool canStartExpression(char16_t c)
{
    // The set is built once, on first use.
    static const std::bitset<0x10000> starts = expressionStarts();
    return starts.test(c);
}

std::optional<TimeExpression> readExpression(QStringView text, qsizetype at, QDate today)
{
    // Each call uses a fresh reader, so no state passes between positions.
    return ExpressionReader(text, at, today).read();
}

} // namespace timegrammar
