#pragma once

#include <QStringView>

#include <optional>
#include <string_view>

// The tokenizer of time expressions: a position in a phrase that the grammar's rules move over,
// reading numbers (ASCII, full-width or Chinese numerals), single characters and words of small
// tables. A rule works on a copy and assigns it back only when it matched, so failing costs
// nothing.
class PhraseCursor
{
public:
    PhraseCursor(QStringView text, qsizetype at)
        : m_text(text)
        , m_at(at)
    {}

    qsizetype pos() const { return m_at; }
    bool atEnd() const { return m_at >= m_text.size(); }
    char16_t peek() const { return atEnd() ? u'\0' : m_text[m_at].unicode(); }
    // The character before the cursor, or '\0' at the start.
    char16_t before() const { return m_at > 0 ? m_text[m_at - 1].unicode() : u'\0'; }

    // Takes one character if it is c, or one of `any`.
    bool take(char16_t c);
    bool takeAnyOf(std::u16string_view any);
    bool takeWord(std::u16string_view word);
    void skipSpaces();

    // The longest entry of `table` whose `text` stands here; taken.
    template<typename Entry, std::size_t N> const Entry* takeLongest(const Entry (&table)[N])
    {
        const Entry* best = nullptr;
        for (const Entry& entry : table) {
            if ((!best || entry.text.size() > best->text.size()) && startsWith(entry.text))
                best = &entry;
        }
        if (best)
            m_at += qsizetype(best->text.size());
        return best;
    }

    struct Number
    {
        int value = 0;
        int digits = 0;       // characters read
        bool chinese = false; // written in Chinese numerals
        bool leadingZero = false;
    };
    // A number of up to four ASCII or full-width digits, or a Chinese numeral such as 「十五」,
    // 「二十三」, 「两」 or 「廿五」 up to 9999; nothing when none stands here.
    std::optional<Number> takeNumber();
    // A year of four digits, in ASCII, full-width or Chinese (「二〇二七」).
    std::optional<int> takeYearDigits();

private:
    bool startsWith(std::u16string_view word) const;
    std::optional<Number> takeDigits();
    std::optional<Number> takeChineseNumber();

    QStringView m_text;
    qsizetype m_at;
};

namespace phrasechars {
// 0–9 for ASCII and full-width digits, -1 otherwise.
int digitValue(char16_t c);
// 0–9 for Chinese digits (「零」「〇」「两」 included), -1 otherwise.
int chineseDigitValue(char16_t c);
bool isSpace(char16_t c);
// Characters that end a word: white space and punctuation, ASCII or full-width.
bool isBoundary(char16_t c);
} // namespace phrasechars
