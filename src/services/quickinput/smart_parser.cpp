#include "smart_parser.h"

#include "models/day_rules.h"

#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

const QString kUrgent = QStringLiteral("紧急");
const QString kImportant = QStringLiteral("重要");
const QString kTomorrow = QStringLiteral("明天");
const QString kDayAfterTomorrow = QStringLiteral("后天");
const QString kToday = QStringLiteral("今天");
const QString kMorning = QStringLiteral("上午");
const QString kAfternoon = QStringLiteral("下午");
const QString kEvening = QStringLiteral("晚上");
const QString kUntitled = QStringLiteral("新任务");

constexpr int kMinutesPerDay = 24 * 60;

// The white space of the input bar's text: tab to carriage return, the space separators and the
// line and paragraph separators, so the ideographic space (U+3000) a Chinese keyboard types counts
// as a space. One table feeds both the time pattern and the title clean-up, so they agree.
struct CharRange
{
    char16_t first;
    char16_t last;
};
constexpr CharRange kWhiteSpace[] = {
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF},
};

bool isWhiteSpace(QChar c)
{
    return std::any_of(std::begin(kWhiteSpace), std::end(kWhiteSpace), [c](CharRange r) {
        return c.unicode() >= r.first && c.unicode() <= r.last;
    });
}

QString whiteSpaceClass()
{
    QString result = QStringLiteral("[");
    for (const CharRange& r : kWhiteSpace)
        result +=
            QStringLiteral("\\x{%1}-\\x{%2}").arg(int(r.first), 0, 16).arg(int(r.last), 0, 16);
    return result + u']';
}

// Digits and white space are spelled out: PCRE's \d and \s depend on its options, and full-width
// digits must not count.
const QRegularExpression& timePattern()
{
    static const QRegularExpression pattern(QStringLiteral("(上午|下午|晚上)?") +
                                            whiteSpaceClass() +
                                            QStringLiteral("*([0-9]{1,2})[:点]([0-9]{2}|半)?"));
    return pattern;
}

// A place runs to the next ASCII space only; the ideographic space stays part of it.
const QRegularExpression& placePattern()
{
    static const QRegularExpression pattern(QStringLiteral("[在去]([^ ]+)"));
    return pattern;
}

void removeFirst(QString& text, const QString& word)
{
    const qsizetype at = text.indexOf(word);
    if (at >= 0)
        text.remove(at, word.size());
}

// Removes the first clock time from text and returns it on the given day, or nothing.
std::optional<QDateTime> takeStartTime(QString& text, QDate day)
{
    const QRegularExpressionMatch match = timePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;

    int hour = match.capturedView(2).toInt();
    const QStringView minutes = match.capturedView(3);
    const int minute = minutes.isEmpty() ? 0 : minutes == u"半" ? 30 : minutes.toInt();
    // The period word of the match is part of text, so one look covers both "下午3点" and
    // 「3点 下午开会」; 「上午9点 晚上复习」 is evening too.
    const bool afternoon = text.contains(kAfternoon) || text.contains(kEvening);
    if (afternoon && hour < 12)
        hour += 12;

    removeFirst(text, match.captured(0));
    if (afternoon && !match.hasCaptured(1)) {
        removeFirst(text, kAfternoon);
        removeFirst(text, kEvening);
    }
    removeFirst(text, kMorning);
    text.remove(u'点');
    text.remove(u':');

    // Wall-clock arithmetic, so 「25点」 is 01:00 the next day and 「3:75」 is 04:15.
    const int totalMinutes = hour * 60 + minute;
    const int minuteOfDay = totalMinutes % kMinutesPerDay;
    return dayrules::wallClock(day.addDays(totalMinutes / kMinutesPerDay),
                               QTime(minuteOfDay / 60, minuteOfDay % 60));
}

std::optional<QString> takePlace(QString& text)
{
    const QRegularExpressionMatch match = placePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString place = match.captured(1);
    removeFirst(text, match.captured(0));
    return place;
}

// Trims white space at both ends and turns every inner run of it into one ASCII space.
QString simplifiedTitle(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool spacePending = false;
    for (const QChar c : text) {
        if (isWhiteSpace(c)) {
            spacePending = !result.isEmpty();
            continue;
        }
        if (spacePending)
            result += u' ';
        spacePending = false;
        result += c;
    }
    return result;
}

} // namespace

PlanEvent SmartParserService::parse(const QString& text)
{
    return parse(text, QDateTime::currentDateTime());
}

PlanEvent SmartParserService::parse(const QString& input, const QDateTime& now)
{
    QString text = input;

    const bool urgent = input.contains(kUrgent);
    text.remove(kUrgent);
    // After removing "紧急", so 「重紧急要」 is important.
    const bool important = text.contains(kImportant);
    text.remove(kImportant);

    // Calendar days rather than 24-hour steps, so "明天" is tomorrow on a daylight-saving day too.
    QDate day = now.toLocalTime().date();
    if (input.contains(kTomorrow)) {
        day = day.addDays(1);
        text.remove(kTomorrow);
    } else if (input.contains(kDayAfterTomorrow)) {
        day = day.addDays(2);
        text.remove(kDayAfterTomorrow);
    } else {
        // Today is the day anyway; the word is no part of the title.
        text.remove(kToday);
    }

    PlanEvent::Init init;
    init.startTime = takeStartTime(text, day);
    if (init.startTime)
        init.endTime = init.startTime->addSecs(60 * 60);
    init.location = takePlace(text);
    init.title = simplifiedTitle(text);
    if (init.title.isEmpty())
        init.title = kUntitled;
    init.isImportant = important;
    init.isUrgent = urgent;
    return PlanEvent(std::move(init));
}
