/*
 * Parses an HTTP/1.1 response incrementally as a step machine. feed appends to m_buffer and
 * repeats steps until none progresses, then drops what was consumed. Line steps take a whole line,
 * and body steps take the bytes available. endHead picks the framing from the gathered fields,
 * every body form ends in Complete, and fail moves to Failed with a message. closed decides what
 * the end of the connection means for the current step.
 */
#include "ai_http_response_parser.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace {

// A field name's characters (RFC 9110 "tchar").
bool isTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Digits in `base` only, few enough that the value cannot overflow.
std::optional<qint64> parseNumber(QByteArrayView text, int base)
{
    // 15 hex digits stay below 2^60 and 18 decimal ones below 10^18, both under the qint64 limit,
    // so value * base + digit never overflows; longer text fails even with leading zeros.
    const qsizetype maxDigits = base == 16 ? 15 : 18;
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

QString quoted(QByteArrayView text)
{
    // At most 80 characters, read as Latin-1, so a long or binary line keeps error messages short.
    return QStringLiteral("\"%1\"").arg(
        QString::fromLatin1(text.first(std::min<qsizetype>(text.size(), 80))));
}

} // namespace

AiHttpResponseParser::State AiHttpResponseParser::feed(QByteArrayView bytes, QByteArray& body)
{
    if (m_step == Step::Complete || m_step == Step::Failed)
        return state();
    m_buffer.append(bytes.data(), bytes.size());
    // E.g. "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi" in one call: the status line, the
    // header, then the empty line sets Length with 2 remaining; takeBody takes "hi" and reaches
    // Complete, and the next pass stops.
    for (bool progressed = true; progressed;) {
        QByteArray line;
        switch (m_step) {
        case Step::StatusLine:
        case Step::HeaderLine:
        case Step::ChunkSize:
        case Step::ChunkEnd:
        case Step::Trailer:
            progressed = takeLine(line);
            if (progressed)
                readLine(line);
            break;
        case Step::ChunkData:
        case Step::Length:
        case Step::UntilClose:
            progressed = m_position < m_buffer.size();
            if (progressed)
                takeBody(body);
            break;
        case Step::Complete:
        case Step::Failed:
            progressed = false;
            break;
        }
    }
    // m_position indexes m_buffer, so it resets with the removal; what stays is a partial line or
    // bytes not yet taken.
    m_buffer.remove(0, m_position);
    m_position = 0;
    return state();
}

AiHttpResponseParser::State AiHttpResponseParser::closed()
{
    switch (m_step) {
    case Step::UntilClose:
        m_step = Step::Complete;
        break;
    case Step::Complete:
    case Step::Failed:
        break;
    case Step::StatusLine:
    case Step::HeaderLine:
        // Nothing buffered, no head bytes counted and no status seen means nothing arrived; a
        // finished 1xx head leaves m_headStatus set, so a close after it counts as mid-head.
        if (m_buffer.isEmpty() && m_headBytes == 0 && m_headStatus == 0)
            fail(QStringLiteral("the connection closed before an answer arrived"));
        else
            fail(QStringLiteral("the connection closed in the middle of the answer's head"));
        break;
    case Step::ChunkSize:
    case Step::ChunkData:
    case Step::ChunkEnd:
    case Step::Trailer:
        fail(QStringLiteral("the connection closed before the answer's last chunk"));
        break;
    case Step::Length:
        fail(QStringLiteral("the connection closed after %1 of %2 bytes of the answer")
                 .arg(m_bodyBytes)
                 .arg(m_bodyBytes + m_remaining));
        break;
    }
    return state();
}

AiHttpResponseParser::State AiHttpResponseParser::state() const
{
    switch (m_step) {
    case Step::StatusLine:
    case Step::HeaderLine:
        return State::Head;
    case Step::Complete:
        return State::Complete;
    case Step::Failed:
        return State::Failed;
    default:
        return State::Body;
    }
}

// The next line without its line feed (and a carriage return before it); false while it has not
// arrived whole.
bool AiHttpResponseParser::takeLine(QByteArray& line)
{
    // Lines of a head or trailer share one budget for the section; a chunk-size or chunk-end line
    // is measured alone.
    const bool inHead =
        m_step == Step::StatusLine || m_step == Step::HeaderLine || m_step == Step::Trailer;
    const qsizetype lineFeed = m_buffer.indexOf('\n', m_position);
    const qsizetype length = (lineFeed < 0 ? m_buffer.size() : lineFeed + 1) - m_position;
    // Checked before the line feed must exist, so a line that never ends fails once its buffered
    // part passes the limit instead of growing without bound.
    if ((inHead ? m_headBytes + length : length) > kMaxHeadBytes) {
        fail(QStringLiteral("the answer's head or a chunk-size line is longer than %1 bytes")
                 .arg(kMaxHeadBytes));
        return false;
    }
    if (lineFeed < 0)
        return false;
    line = m_buffer.sliced(m_position, lineFeed - m_position);
    if (line.endsWith('\r'))
        line.chop(1);
    m_position = lineFeed + 1;
    if (inHead)
        m_headBytes += length;
    return true;
}

void AiHttpResponseParser::readLine(const QByteArray& line)
{
    switch (m_step) {
    case Step::StatusLine:
        readStatusLine(line);
        break;
    case Step::HeaderLine:
        readHeaderLine(line);
        break;
    case Step::ChunkSize:
        readChunkSize(line);
        break;
    case Step::ChunkEnd:
        if (line.isEmpty())
            m_step = Step::ChunkSize;
        else
            fail(QStringLiteral("a chunk of the answer is longer than its size"));
        break;
    case Step::Trailer:
        // Trailer fields carry nothing we use; an empty line ends them and the answer.
        if (line.isEmpty())
            m_step = Step::Complete;
        break;
    default:
        break;
    }
}

void AiHttpResponseParser::readStatusLine(const QByteArray& line)
{
    // "HTTP/1.1 200 OK"; the reason phrase may be empty, and so may the space before it.
    const bool shaped = line.size() >= 12 && line.startsWith("HTTP/1.") && line[7] >= '0' &&
                        line[7] <= '9' && line[8] == ' ' && (line.size() == 12 || line[12] == ' ');
    // Fixed positions: "HTTP/1." and a digit, a space at 8, the code at 9 to 11, then the end or a
    // space at 12; e.g. "HTTP/1.1 204" is 12 bytes and passes with an empty reason.
    const std::optional<qint64> code =
        shaped ? parseNumber(QByteArrayView(line).sliced(9, 3), 10) : std::nullopt;
    // Three digits allow 100 to 999; anything below 100 fails.
    if (!code || *code < 100) {
        fail(QStringLiteral("the answer does not begin with an HTTP/1.x status line: %1")
                 .arg(quoted(line)));
        return;
    }
    m_headStatus = int(*code);
    m_headReason = line.mid(13);
    // Cleared for each head, so the fields of an interim answer never frame the final one.
    m_transferEncoding.clear();
    m_contentLength.clear();
    m_contentEncoding.clear();
    m_step = Step::HeaderLine;
}

void AiHttpResponseParser::readHeaderLine(const QByteArray& line)
{
    if (line.isEmpty()) {
        endHead();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // max(colon, 0) keeps first() in range when there is no colon; the check below then rejects
    // both that case and a leading colon.
    const QByteArrayView name = QByteArrayView(line).first(std::max<qsizetype>(colon, 0));
    if (colon <= 0 || !std::all_of(name.begin(), name.end(), isTokenCharacter)) {
        fail(QStringLiteral("the answer has a malformed header line: %1").arg(quoted(line)));
        return;
    }
    const QByteArray value = line.mid(colon + 1).trimmed();
    // Repeated fields count as one list.
    const auto add = [&value](QByteArray& field) { field += (field.isEmpty() ? "" : ",") + value; };
    const QByteArray lowerName = name.toByteArray().toLower();
    if (lowerName == "transfer-encoding")
        add(m_transferEncoding);
    else if (lowerName == "content-length")
        add(m_contentLength);
    else if (lowerName == "content-encoding")
        add(m_contentEncoding);
}

void AiHttpResponseParser::endHead()
{
    m_headBytes = 0;
    // Other 1xx heads are dropped and parsing restarts at a status line; 101 fails, as what
    // follows would not be HTTP.
    if (m_headStatus < 200) {
        if (m_headStatus == 101)
            fail(QStringLiteral("the server switched to another protocol"));
        else
            m_step = Step::StatusLine; // an interim answer; the final one follows
        return;
    }
    m_statusCode = m_headStatus;
    m_reasonPhrase = m_headReason;

    const QByteArray encoding = m_contentEncoding.trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        fail(QStringLiteral("the answer is encoded as %1, which was not asked for")
                 .arg(quoted(m_contentEncoding)));
        return;
    }
    // Transfer-Encoding wins over Content-Length, which is then not read.
    if (!m_transferEncoding.isEmpty()) {
        // Only chunked was offered, so nothing else may be applied.
        if (m_transferEncoding.trimmed().toLower() != "chunked") {
            fail(QStringLiteral("the answer's transfer coding %1 is not supported")
                     .arg(quoted(m_transferEncoding)));
            return;
        }
        m_step = Step::ChunkSize;
        return;
    }
    // With neither field the body runs to the close, which closed() turns into Complete.
    if (m_contentLength.isEmpty()) {
        m_step = Step::UntilClose;
        return;
    }
    std::optional<qint64> length;
    // Repeated or listed lengths must all match; e.g. "5, 5" gives 5, while "5, 6" or "5," fails.
    for (const QByteArray& value : m_contentLength.split(',')) {
        const std::optional<qint64> parsed = parseNumber(value.trimmed(), 10);
        if (!parsed || (length && *parsed != *length)) {
            fail(QStringLiteral("the answer's Content-Length %1 is not valid")
                     .arg(quoted(m_contentLength)));
            return;
        }
        length = parsed;
    }
    m_remaining = *length;
    m_step = m_remaining == 0 ? Step::Complete : Step::Length;
}

void AiHttpResponseParser::readChunkSize(const QByteArray& line)
{
    // Chunk extensions after ";" carry nothing we use.
    const qsizetype semicolon = line.indexOf(';');
    // E.g. "1A;name=x" gives 26 bytes; "0" leads to the trailer section.
    const std::optional<qint64> size =
        parseNumber(line.left(semicolon < 0 ? line.size() : semicolon).trimmed(), 16);
    if (!size) {
        fail(QStringLiteral("the answer has a malformed chunk size: %1").arg(quoted(line)));
        return;
    }
    m_remaining = *size;
    m_step = m_remaining == 0 ? Step::Trailer : Step::ChunkData;
}

void AiHttpResponseParser::takeBody(QByteArray& body)
{
    const qsizetype available = m_buffer.size() - m_position;
    // Bounded by m_remaining so that a following chunk-size line or bytes after the body stay
    // buffered; UntilClose takes all.
    const qsizetype count = m_step == Step::UntilClose
                                ? available
                                : qsizetype(std::min<qint64>(available, m_remaining));
    body.append(QByteArrayView(m_buffer).sliced(m_position, count));
    m_position += count;
    m_bodyBytes += count;
    if (m_step == Step::UntilClose)
        return;
    m_remaining -= count;
    if (m_remaining == 0)
        m_step = m_step == Step::ChunkData ? Step::ChunkEnd : Step::Complete;
}

void AiHttpResponseParser::fail(const QString& error)
{
    // Failed is final: feed and closed leave it alone, so the first error message is the one kept.
    m_step = Step::Failed;
    m_error = error;
}
