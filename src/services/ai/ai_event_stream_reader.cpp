#include "ai_event_stream_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

constexpr QByteArrayView kDataPrefix = "data: ";

// JSON wants control characters in a string escaped; QJsonDocument takes them raw all the same.
bool hasRawControlCharacterInString(QByteArrayView json)
{
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (!inString)
            inString = c == '"';
        else if (uchar(c) < 0x20)
            return true;
        else if (c == '\\')
            ++i; // an escaped character ends nothing
        else if (c == '"')
            inString = false;
    }
    return false;
}

std::optional<QString> deltaContent(const QByteArray& payload)
{
    if (hasRawControlCharacterInString(payload))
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
    const QString payload = QString::fromUtf8(line.sliced(kDataPrefix.size())).trimmed();
    if (payload == QLatin1String("[DONE]"))
        return State::Done;
    const std::optional<QString> piece = deltaContent(payload.toUtf8());
    if (piece && !sink(*piece))
        return State::Stopped;
    return State::Reading;
}
