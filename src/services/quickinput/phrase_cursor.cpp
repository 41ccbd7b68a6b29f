/*
 * Each take function checks the text at m_at, moves past what it matched and reports whether it
 * did, and otherwise returns false or nothing. takeNumber hands the work to the digit reader or
 * the Chinese numeral reader, chosen by the character under the cursor. The phrasechars tests look
 * at single UTF-16 units, so a surrogate half never matches any of them.
 */
#include "phrase_cursor.h"

#include <QChar>

namespace phrasechars {

int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    // Full-width digits U+FF10 to U+FF19 run in order like the ASCII ones, so subtracting the
    // first gives 0 to 9.
    if (c >= u'０' && c <= u'９')
        return c - u'０';
    return -1;
}

int chineseDigitValue(char16_t c)
{
    switch (c) {
    case u'零':
    case u'〇':
        return 0;
    case u'一':
        return 1;
    case u'二':
    // 两 reads as 2 here, but takeYearDigits refuses it in a year.
    case u'两':
        return 2;
    case u'三':
        return 3;
    case u'四':
        return 4;
    case u'五':
        return 5;
    case u'六':
        return 6;
    case u'七':
        return 7;
    case u'八':
        return 8;
    case u'九':
        return 9;
    default:
        return -1;
    }
}

// Tab to carriage return, the space separators and the line and paragraph separators, so the
// ideographic space (U+3000) a Chinese keyboard types counts as a space.
bool isSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isBoundary(char16_t c)
{
    // '\0' is what peek() and before() return past either end of the text, so both ends of the
    // text count as boundaries.
    if (c == u'\0' || isSpace(c))
        return true;
    switch (c) {
    case u'，':
    case u'。':
    case u'、':
    case u'；':
    case u'：':
    case u'！':
    case u'？':
    case u'（':
    case u'）':
    case u'「':
    case u'」':
        return true;
    default:
        // Only ASCII characters reach QChar::isPunct, so other punctuation ends a word only when
        // it is listed above. ASCII symbols such as '+' or '$' are not Unicode punctuation, so
        // they do not end a word.
        return c < 0x80 && QChar(c).isPunct();
    }
}

} // namespace phrasechars

bool PhraseCursor::take(char16_t c)
{
    if (atEnd() || m_text[m_at] != QChar(c))
        return false;
    ++m_at;
    return true;
}

bool PhraseCursor::takeAnyOf(std::u16string_view any)
{
    if (atEnd() || any.find(m_text[m_at].unicode()) == std::u16string_view::npos)
        return false;
    ++m_at;
    return true;
}

bool PhraseCursor::takeWord(std::u16string_view word)
{
    if (!startsWith(word))
        return false;
    m_at += qsizetype(word.size());
    return true;
}

void PhraseCursor::skipSpaces()
{
    while (!atEnd() && phrasechars::isSpace(peek()))
        ++m_at;
}

bool PhraseCursor::startsWith(std::u16string_view word) const
{
    // Checking the remaining length first keeps the index loop inside the text.
    if (m_text.size() - m_at < qsizetype(word.size()))
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (m_text[m_at + qsizetype(i)].unicode() != word[i])
            return false;
    }
    return true;
}

std::optional<PhraseCursor::Number> PhraseCursor::takeNumber()
{
    if (atEnd())
        return std::nullopt;
    if (phrasechars::digitValue(peek()) >= 0)
        return takeDigits();
    return takeChineseNumber();
}

std::optional<PhraseCursor::Number> PhraseCursor::takeDigits()
{
    Number number;
    // leadingZero looks only at the first digit: "09" gives value 9, digits 2 and leadingZero
    // true.
    number.leadingZero = phrasechars::digitValue(peek()) == 0;
    // Reads at most four digits. For "12345" it reads 1234, and the check below then rejects the
    // whole number with the cursor already moved, so a failing rule drops its copy.
    while (number.digits < 4 && !atEnd()) {
        const int digit = phrasechars::digitValue(peek());
        if (digit < 0)
            break;
        number.value = number.value * 10 + digit;
        ++number.digits;
        ++m_at;
    }
    // A fifth digit means this is no number of a date or time.
    if (phrasechars::digitValue(peek()) >= 0)
        return std::nullopt;
    return number;
}

// Positional numerals: 十 multiplies what stands before it (or 1), 百 and 千 likewise; 零 holds
// a place (「一百零五」, 「零五」). Two digits in a row end the number, so 「三四天」 reads 三.
std::optional<PhraseCursor::Number> PhraseCursor::takeChineseNumber()
{
    Number number;
    number.chinese = true;
    int total = 0;
    int pending = -1; // the digit waiting for its unit
    qsizetype at = m_at;
    for (; at < m_text.size(); ++at) {
        const char16_t c = m_text[at].unicode();
        const int digit = phrasechars::chineseDigitValue(c);
        if (digit >= 0) {
            // A digit right after a waiting nonzero digit ends the number: in 「三四天」 三 is pending
            // when 四 comes, so the value is 3. A pending 零 does not end it: in 「一百零五」 一 and 百 give
            // 100, 零 sets pending 0, 五 sets pending 5, and the result is 105.
            if (pending > 0)
                break;
            if (at == m_at && digit == 0)
                number.leadingZero = true;
            pending = digit;
            continue;
        }
        int unit = 0;
        switch (c) {
        case u'十':
            unit = 10;
            break;
        case u'百':
            unit = 100;
            break;
        case u'千':
            unit = 1000;
            break;
        case u'廿':
            unit = 20;
            break;
        case u'卅':
            unit = 30;
            break;
        default:
            break;
        }
        if (unit == 0)
            break;
        // 廿 and 卅 carry their own tens and take no digit before them. 「廿五」 is 20 + 5 = 25, while
        // in 「五廿」 the pending 五 ends the number at 5.
        if (unit >= 20) {
            if (pending >= 0)
                break;
            total += unit;
        } else {
            // With no digit before it, 十 counts as one ten: 「十五」 is 10 + 5 and 「二十三」 is 2×10 + 3.
            total += (pending > 0 ? pending : 1) * unit;
        }
        pending = -1;
    }
    // When nothing was read, for instance at a character that is neither a numeral nor a unit, the
    // cursor stays where it was.
    if (at == m_at)
        return std::nullopt;
    number.value = total + (pending > 0 ? pending : 0);
    // digits counts characters, not decimal places: 「一百零五」 gives 4.
    number.digits = int(at - m_at);
    m_at = at;
    return number;
}

std::optional<int> PhraseCursor::takeYearDigits()
{
    int value = 0;
    qsizetype at = m_at;
    // Needs exactly four characters, each an ASCII, full-width or Chinese digit, and the kinds may
    // be mixed. Fewer than four leaves the cursor unmoved.
    for (; at < m_text.size() && at - m_at < 4; ++at) {
        const char16_t c = m_text[at].unicode();
        int digit = phrasechars::digitValue(c);
        if (digit < 0)
            digit = phrasechars::chineseDigitValue(c);
        // 两 is refused here: 「二〇二七」 gives 2027, but 「两〇二七」 gives nothing.
        if (digit < 0 || c == u'两')
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (at - m_at < 4)
        return std::nullopt;
    m_at = at;
    return value;
}
