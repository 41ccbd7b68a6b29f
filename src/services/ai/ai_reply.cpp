/*
 * Turns an assistant reply into the text the user sees and the events it proposes. displayText
 * strips every fenced json array block from the reply. extractEvents parses the first such block
 * into PlanEvent values through the helpers in the anonymous namespace. Those helpers throw
 * ParseError when a member has the wrong JSON type, and extractEvents catches it, logs it and
 * returns an empty list, so one bad element discards the whole proposal. parseDateTime reads the
 * timestamps inside the block, and timeRange formats an event's times back in local time.
 */
#include "ai_reply.h"

#include "models/day_rules.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace {

// Title given to an element whose title member is absent or null.
const QString kUntitled = QStringLiteral("未命名任务");
// Shown by timeRange in place of a missing start or end time.
const QString kUndecided = QStringLiteral("待定");

// Both patterns take the shortest block; \s covers Unicode blanks as the reply's own text may.
const QRegularExpression& proposalBlock()
{
    // Matches the whole block, fences included, so displayText can cut it out. The lazy part ends
    // at the first "]" that is followed by blanks and a closing fence, so brackets inside the
    // array do not end the match early.
    static const QRegularExpression pattern(QStringLiteral("```json\\s*\\[[\\s\\S]*?\\]\\s*```"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& proposalArray()
{
    // Same shape as proposalBlock, but the bracketed array is capture group 1, which is handed to
    // the JSON parser without its fences.
    static const QRegularExpression pattern(QStringLiteral("```json\\s*(\\[[\\s\\S]*?\\])\\s*```"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Date, optional time with seconds and fraction, optional zone; ASCII digits only.
const QRegularExpression& isoDateTime()
{
    // Groups: 1 year, 2 month, 3 day, 4 hour, 5 minute, 6 second, 7 fraction, 8 the whole zone, 9
    // offset sign, 10 offset hours, 11 offset minutes. The separators are optional, so the basic
    // form "20240305T0930" matches as well as "2024-03-05 09:30".
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
                       "(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
                       "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    return pattern;
}

// Carries the message that extractEvents logs; thrown only by the helpers below and caught only in
// extractEvents.
struct ParseError
{
    QString message;
};

// Absent and null both mean "not given"; any other non-string type throws, naming the member and
// the element index.
std::optional<QString> optionalText(const QJsonObject& object, const QString& name, int index)
{
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw ParseError{
            QStringLiteral("member \"%1\" of element %2 is not a text").arg(name).arg(index)};
    return value.toString();
}

// Absent or null reads as false; a non-boolean such as the string "true" throws instead.
bool flag(const QJsonObject& object, const QString& name, int index)
{
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return false;
    if (!value.isBool())
        throw ParseError{
            QStringLiteral("member \"%1\" of element %2 is not a boolean").arg(name).arg(index)};
    return value.toBool();
}

// A string that parseDateTime cannot read gives nullopt, not an error, so the event simply has no
// time; only a non-string member throws.
std::optional<QDateTime> dateTimeMember(const QJsonObject& object, const QString& name, int index)
{
    const std::optional<QString> text = optionalText(object, name, index);
    return text ? aireply::parseDateTime(*text) : std::nullopt;
}

// The designated initializers are evaluated in the order written, so the first faulty member, from
// title to isUrgent, is the one named in the log.
PlanEvent proposedEvent(const QJsonValue& element, int index)
{
    if (!element.isObject())
        throw ParseError{QStringLiteral("element %1 is not an object").arg(index)};
    const QJsonObject object = element.toObject();
    return PlanEvent({
        .title = optionalText(object, QStringLiteral("title"), index).value_or(kUntitled),
        .startTime = dateTimeMember(object, QStringLiteral("startTime"), index),
        .endTime = dateTimeMember(object, QStringLiteral("endTime"), index),
        .location = optionalText(object, QStringLiteral("location"), index),
        .isImportant = flag(object, QStringLiteral("isImportant"), index),
        .isUrgent = flag(object, QStringLiteral("isUrgent"), index),
    });
}

} // namespace

namespace aireply {

// QString::remove with a pattern removes every match, whereas extractEvents reads only the first
// block.
QString displayText(const QString& content)
{
    QString text = content;
    return text.remove(proposalBlock()).trimmed();
}

QList<PlanEvent> extractEvents(const QString& content)
{
    // Only the first block is found; any later blocks are ignored.
    const QRegularExpressionMatch match = proposalArray().match(content);
    if (!match.hasMatch())
        return {};
    try {
        QJsonParseError jsonError;
        // fromJson takes bytes, so the error offset below counts bytes of this UTF-8 text, not
        // characters.
        const QJsonDocument document =
            QJsonDocument::fromJson(match.captured(1).toUtf8(), &jsonError);
        if (jsonError.error != QJsonParseError::NoError)
            throw ParseError{QStringLiteral("%1 at offset %2")
                                 .arg(jsonError.errorString())
                                 .arg(jsonError.offset)};
        if (!document.isArray())
            throw ParseError{QStringLiteral("the proposal is not an array")};
        QList<PlanEvent> events;
        const QJsonArray array = document.array();
        // Elements are read in array order, and the index is narrowed to int only for the error
        // messages.
        for (qsizetype i = 0; i < array.size(); ++i)
            events.append(proposedEvent(array.at(i), int(i)));
        return events;
    } catch (const ParseError& error) {
        qWarning().noquote() << "JSON Parse Error:" << error.message;
        return {};
    }
}

// Example: "2024-03-05T09:30:15.5+08:00" gives the date 2024-03-05, 500 ms and an offset of 28800
// s, and returns 2024-03-05 01:30:15.500 UTC.
std::optional<QDateTime> parseDateTime(const QString& text)
{
    const QRegularExpressionMatch m = isoDateTime().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Empty groups convert to 0, so a bare date gives midnight. An impossible value such as month
    // 13 yields an invalid QDate, which is rejected below.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Pads, then cuts to milliseconds: "5" becomes "500", and "123456" becomes "123", which
    // truncates rather than rounds.
    const QString fraction = (m.captured(7) + QStringLiteral("00")).left(3);
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     fraction.toInt());
    // Rejects, for example, 2024-02-30 or hour 24.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Group 8 is empty when there is no zone designator, and the result then comes from
    // dayrules::wallClock.
    if (m.captured(8).isEmpty())
        return dayrules::wallClock(date, time);
    int offsetSeconds = 0;
    // For "Z", group 9 is empty, so the offset stays 0, which is UTC.
    if (!m.captured(9).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        // "+24:00" or "+05:60" returns nothing rather than an odd offset.
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // Example: "-05:30" gives (5*60+30)*60*-1 = -19800 seconds.
        offsetSeconds = (hours * 60 + minutes) * 60 * (m.captured(9) == u'-' ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

QString timeRange(const PlanEvent& event)
{
    const auto shown = [](const std::optional<QDateTime>& time, QStringView pattern) {
        // Example: "03-05 09:30 - 10:30", or "03-05 09:30 - " followed by kUndecided when there is
        // no end time.
        return time ? time->toLocalTime().toString(pattern) : kUndecided;
    };
    return shown(event.startTime(), u"MM-dd HH:mm") + QStringLiteral(" - ") +
           shown(event.endTime(), u"HH:mm");
}

} // namespace aireply
