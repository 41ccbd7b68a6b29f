#include "ai_event_stream_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

constexpr QByteArrayView kDataPrefix = "data: ";

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of the four hex digits at `at`, or -1.
int hexUnit(QByteArrayView json, qsizetype at)
{
    if (at + 4 > json.size())
        return -1;
    int unit = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const int digit = hexDigit(json[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// QJsonDocument takes strings that JSON does not have: raw control characters, escapes JSON
// does not define (\x41, \', \a; it reads them as the bare character) and halves of surrogate
// pairs (they would reach the screen as a replacement character). A payload holding one is
// invalid JSON, skipped like any other.
bool stringsAreJson(QByteArrayView json)
{
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (!inString) {
            inString = c == '"';
        } else if (c == '"') {
            inString = false;
        } else if (uchar(c) < 0x20) {
            return false;
        } else if (c == '\\') {
            if (++i == json.size())
                return false;
            if (json[i] != 'u') {
                if (!QByteArrayView("\"\\/bfnrt").contains(json[i]))
                    return false;
                continue;
            }
            const int unit = hexUnit(json, i + 1);
            i += 4;
            if (unit < 0 || QChar::isLowSurrogate(char32_t(unit)))
                return false;
            if (QChar::isHighSurrogate(char32_t(unit))) {
                // Only "\u" and a low half may follow a high half.
                const bool escape =
                    i + 2 < json.size() && json[i + 1] == '\\' && json[i + 2] == 'u';
                const int low = escape ? hexUnit(json, i + 3) : -1;
                if (low < 0 || !QChar::isLowSurrogate(char32_t(low)))
                    return false;
                i += 6;
            }
        }
    }
    return true;
}

// The payload without white space at both ends. ASCII blanks are cut bytewise, sparing a
// decoding and an encoding per line; only an end that is not ASCII, which may be Unicode white
// space, is trimmed as text.
QByteArray trimmedPayload(QByteArrayView text)
{
    const QByteArrayView trimmed = text.trimmed();
    if (!trimmed.isEmpty() && (uchar(trimmed.front()) >= 0x80 || uchar(trimmed.back()) >= 0x80))
        return QString::fromUtf8(trimmed).trimmed().toUtf8();
    return QByteArray::fromRawData(trimmed.data(), trimmed.size());
}

std::optional<QString> deltaContent(const QByteArray& payload)
{
    if (!stringsAreJson(payload))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    const QJsonArray choices = document.object().value(QLatin1String("choices")).toArray();
    if (choices.isEmpty())
        return std::nullopt;
    const QJsonValue content = choices.first()
                                   .toObject()
                                   .value(QLatin1String("delta"))
                                   .toObject()
                                   .value(QLatin1String("content"));
    if (!content.isString())
        return std::nullopt;
    return content.toString();
}

} // namespace

AiEventStreamReader::State AiEventStreamReader::feed(QByteArrayView bytes, const PieceSink& sink)
{
    if (m_state != State::Reading)
        return m_state;
    // A line feed byte never occurs inside a multibyte UTF-8 sequence, so lines can be cut
    // before decoding; only the new bytes need searching.
    qsizetype searchFrom = m_pending.size();
    m_pending.append(bytes.data(), bytes.size());
    qsizetype lineStart = 0;
    while (m_state == State::Reading) {
        const qsizetype lineFeed = m_pending.indexOf('\n', searchFrom);
        if (lineFeed < 0)
            break;
        if (lineFeed - lineStart > kMaxLineBytes) {
            m_state = State::TooLong;
            break;
        }
        m_state = readLine(QByteArrayView(m_pending).sliced(lineStart, lineFeed - lineStart), sink);
        lineStart = searchFrom = lineFeed + 1;
    }
    m_pending.remove(0, lineStart);
    if (m_state == State::Reading && m_pending.size() > kMaxLineBytes)
        m_state = State::TooLong;
    return m_state;
}

AiEventStreamReader::State AiEventStreamReader::finish(const PieceSink& sink)
{
    if (m_state == State::Reading && !m_pending.isEmpty())
        m_state = readLine(m_pending, sink);
    m_pending.clear();
    if (m_state == State::Reading)
        m_state = State::Done;
    return m_state;
}

AiEventStreamReader::State AiEventStreamReader::readLine(QByteArrayView line,
                                                         const PieceSink& sink) const
{
    if (!line.isValidUtf8())
        return State::Malformed;
    if (!line.startsWith(kDataPrefix))
        return State::Reading;
    // Points into the line, which outlives it.
    const QByteArray payload = trimmedPayload(line.sliced(kDataPrefix.size()));
    if (payload == "[DONE]")
        return State::Done;
    const std::optional<QString> piece = deltaContent(payload);
    if (piece && !sink(*piece))
        return State::Stopped;
    return State::Reading;
}
