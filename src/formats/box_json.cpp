/*
 * Converts between box::Value and JSON text. write renders a value tree recursively, and Parser
 * reads JSON bytes back into values. isoYear, utcOffset, dateTime and parseDateTime give
 * date-times an ISO 8601 text form that parseDateTime reads back within the box store's range.
 * Parser descends recursively over one byte array with a single cursor and keeps only the first
 * error it meets; document reports the byte position where reading stopped. A number without
 * fraction or exponent that fits in 64 bits becomes an integer, and any other number becomes a
 * double.
 */
#include "box_json.h"

#include "boxstore/type_adapter.h"
#include "services/json_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace box_json {

using box::Value;
using Kind = box::Value::Kind;

// ISO counts a year 0 (1 BC) where QDate goes from -1 to 1.
QString isoYear(int year)
{
    // Worked cases: QDate year -1 gives "0000"; -2 gives "-000001"; 12345 gives "+012345"; 2026
    // gives "2026".
    const int iso = year < 0 ? year + 1 : year;
    if (iso >= 0 && iso <= 9999)
        return QStringLiteral("%1").arg(iso, 4, 10, QLatin1Char('0'));
    return (iso < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1").arg(qAbs(iso), 6, 10, QLatin1Char('0'));
}

namespace {

QString wallTime(const QDateTime& value)
{
    // The year is written separately through isoYear, so years before 1 and after 9999 follow the
    // rule above; the rest comes from the QDateTime's own fields.
    return isoYear(value.date().year()) + value.toString(QStringLiteral("-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

// Seconds are appended only when they are non-zero: 19800 gives "+05:30", -3600 gives "-01:00",
// 3725 gives "+01:02:05" and 0 gives "+00:00".
QString utcOffset(int seconds)
{
    const int s = qAbs(seconds);
    QString text = (seconds < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
                   QStringLiteral("%1:%2")
                       .arg(s / 3600, 2, 10, QLatin1Char('0'))
                       .arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
    if (s % 60 != 0)
        text += QStringLiteral(":%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    return text;
}

QString dateTime(const QDateTime& value)
{
    // A local value keeps its wall time with its offset; a value in any other spec is converted to
    // UTC and marked Z.
    if (value.timeSpec() == Qt::LocalTime)
        return wallTime(value) + utcOffset(value.offsetFromUtc());
    return wallTime(value.toUTC()) + QLatin1Char('Z');
}

namespace {

QString number(double d)
{
    // JSON has no NaN or infinity, so a non-finite value becomes null.
    if (!std::isfinite(d))
        return QStringLiteral("null");
    QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
    // Appending ".0" makes 3.0 print as "3.0" instead of "3", so the parser, which reads plain
    // digits as an integer, reads it back as a double; exponent forms such as "1e+20" are left as
    // they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

} // namespace

QString write(const Value& v)
{
    switch (v.kind()) {
    case Kind::Null:
    // An Object value has no JSON form here and is written as null, just as Null is.
    case Kind::Object:
        return QStringLiteral("null");
    case Kind::Integer:
        return QString::number(v.toInteger());
    case Kind::Double:
        return number(v.toDouble());
    case Kind::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Text:
        return jsonQuoted(v.toText());
    case Kind::ByteList: {
        QStringList items;
        // Each byte is written as an unsigned number from 0 to 255, never as a negative char
        // value.
        for (const char b : v.toBytes())
            items << QString::number(quint8(b));
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case Kind::LocalDateTime:
    case Kind::DateTime:
        return jsonQuoted(dateTime(v.toDateTime()));
    case Kind::Map: {
        QStringList members;
        for (const auto& [key, value] : v.toMap()) {
            // A non-text key is rendered with write and then quoted, so an integer key 7 becomes
            // the name "7".
            const QString name = key.kind() == Kind::Text ? key.toText() : write(key);
            members << jsonQuoted(name) + QLatin1Char(':') + write(value);
        }
        return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    // Every remaining kind is read through toList and written as an array.
    default: {
        QStringList items;
        for (const Value& e : v.toList())
            items << write(e);
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    }
}

namespace {

class Parser
{
public:
    explicit Parser(const QByteArray& json)
        : m_json(json)
    {}

    Value document(QString* error)
    {
        Value v = value(0);
        skipSpace();
        // Only whitespace may follow the top-level value; any other trailing text is an error.
        if (m_error.isEmpty() && m_pos != m_json.size())
            fail(QStringLiteral("unexpected text after the document"));
        if (!m_error.isEmpty()) {
            *error = QStringLiteral("invalid JSON at byte %1: %2").arg(m_pos).arg(m_error);
            return {};
        }
        return v;
    }

private:
    static constexpr int kMaxDepth = 64;

    void fail(const QString& reason)
    {
        // The first reason is kept, so later failures met while the recursion unwinds do not
        // overwrite it.
        if (m_error.isEmpty())
            m_error = reason;
    }
    void skipSpace()
    {
        // Only the four JSON whitespace bytes are skipped.
        while (m_pos < m_json.size() && QByteArrayView(" \t\r\n").contains(m_json[m_pos]))
            ++m_pos;
    }
    bool consume(char c)
    {
        skipSpace();
        if (m_pos < m_json.size() && m_json[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Does not skip whitespace itself, since value has already done so; "nullx" matches "null",
    // and the leftover "x" then fails in the caller or in document.
    bool literal(const char* word)
    {
        const qsizetype n = qsizetype(qstrlen(word));
        if (m_json.mid(m_pos, n) != word)
            return false;
        m_pos += n;
        return true;
    }

    Value value(int depth)
    {
        // The depth limit bounds the recursion, so input like a very long run of '[' stops with an
        // error instead of exhausting the stack.
        if (depth > kMaxDepth) {
            fail(QStringLiteral("nested too deeply"));
            return {};
        }
        skipSpace();
        if (m_pos >= m_json.size()) {
            fail(QStringLiteral("unexpected end"));
            return {};
        }
        const char c = m_json[m_pos];
        if (c == '{')
            return object(depth);
        if (c == '[')
            return array(depth);
        if (c == '"')
            return Value::text(string());
        if (literal("null"))
            return {};
        if (literal("true"))
            return Value::boolean(true);
        if (literal("false"))
            return Value::boolean(false);
        // Any other character is tried as a number; numberValue reports "unexpected character" if
        // it does not match.
        return numberValue();
    }

    Value object(int depth)
    {
        ++m_pos;
        box::ValueMap entries;
        // consume skips whitespace first, so "{ }" is read as an empty map.
        if (consume('}'))
            return Value::map(std::move(entries));
        do {
            skipSpace();
            if (m_pos >= m_json.size() || m_json[m_pos] != '"') {
                fail(QStringLiteral("expected a member name"));
                return {};
            }
            // Duplicate names are not merged; every member is appended in document order.
            const QString name = string();
            if (!consume(':')) {
                fail(QStringLiteral("expected ':'"));
                return {};
            }
            Value v = value(depth + 1);
            if (!m_error.isEmpty())
                return {};
            entries.emplace_back(Value::text(name), std::move(v));
        } while (consume(','));
        // A trailing comma, as in {"a":1,}, already fails at the member-name check.
        if (!consume('}'))
            fail(QStringLiteral("expected ',' or '}'"));
        return Value::map(std::move(entries));
    }

    Value array(int depth)
    {
        ++m_pos;
        box::ValueList items;
        if (consume(']'))
            return Value::list(std::move(items));
        do {
            items.push_back(value(depth + 1));
            if (!m_error.isEmpty())
                return {};
        } while (consume(','));
        if (!consume(']'))
            fail(QStringLiteral("expected ',' or ']'"));
        return Value::list(std::move(items));
    }

    QString string()
    {
        // Raw bytes are collected as UTF-8 and decoded only once, at the closing quote; escapes
        // are appended in UTF-8 form as well.
        ++m_pos; // opening quote
        QByteArray utf8;
        while (m_pos < m_json.size()) {
            const char c = m_json[m_pos++];
            if (c == '"') {
                QStringDecoder decoder(QStringDecoder::Utf8);
                QString text = decoder.decode(utf8);
                if (decoder.hasError())
                    fail(QStringLiteral("invalid UTF-8 in a string"));
                return text;
            }
            // JSON requires bytes below 0x20 to be escaped inside a string.
            if (quint8(c) < 0x20) {
                fail(QStringLiteral("control character in a string"));
                return {};
            }
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and ends in "unterminated string".
            if (m_pos >= m_json.size())
                break;
            const char e = m_json[m_pos++];
            switch (e) {
            case '"':
                utf8 += '"';
                break;
            case '\\':
                utf8 += '\\';
                break;
            case '/':
                utf8 += '/';
                break;
            case 'b':
                utf8 += '\b';
                break;
            case 'f':
                utf8 += '\f';
                break;
            case 'n':
                utf8 += '\n';
                break;
            case 'r':
                utf8 += '\r';
                break;
            case 't':
                utf8 += '\t';
                break;
            case 'u': {
                // On a bad escape hex4 records the error and returns U+FFFD; the loop continues,
                // but callers see m_error and discard the value.
                char32_t code = hex4();
                if (QChar::isHighSurrogate(code)) {
                    const char32_t low = literal("\\u") ? hex4() : 0;
                    if (QChar::isLowSurrogate(low))
                        code = QChar::surrogateToUcs4(char16_t(code), char16_t(low));
                }
                // A lone half of a pair is no character: it would reach the box as U+FFFD.
                if (QChar::isSurrogate(code)) {
                    fail(QStringLiteral("unpaired surrogate in a \\u escape"));
                    return {};
                }
                utf8 += QString::fromUcs4(&code, 1).toUtf8();
                break;
            }
            default:
                fail(QStringLiteral("bad escape"));
                return {};
            }
        }
        fail(QStringLiteral("unterminated string"));
        return {};
    }

    // Exactly four hex digits (toUInt alone would also take a sign, blanks or "0x").
    char32_t hex4()
    {
        // mid returns fewer than four bytes near the end of the input, which the size check
        // rejects.
        const QByteArray digits = m_json.mid(m_pos, 4);
        const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), isHex)) {
            fail(QStringLiteral("bad \\u escape"));
            return 0xFFFD;
        }
        m_pos += 4;
        return char32_t(digits.toUInt(nullptr, 16));
    }

    Value numberValue()
    {
        // This is JSON's number grammar: no leading '+', and no leading zero before other digits,
        // so "01" matches only "0" and the "1" then fails as unexpected text.
        static const QRegularExpression pattern(
            QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?"));
        const QString rest = QString::fromLatin1(m_json.mid(m_pos, 400));
        const auto match = pattern.match(rest);
        if (!match.hasMatch() || match.capturedLength() == 0) {
            fail(QStringLiteral("unexpected character"));
            return {};
        }
        m_pos += match.capturedLength();
        const QString text = match.captured(0);
        // A number becomes an integer only when it has no fraction or exponent and fits in qint64;
        // 9223372036854775808 overflows, so toLongLong fails and the value becomes a double.
        if (match.captured(2).isEmpty() && match.captured(3).isEmpty()) {
            bool ok = false;
            const qint64 i = text.toLongLong(&ok);
            if (ok)
                return Value::integer(i);
        }
        return Value::real(text.toDouble());
    }

    // Holds a reference, so a Parser must not outlive the array; parse creates and uses it within
    // one expression.
    const QByteArray& m_json;
    qsizetype m_pos = 0;
    QString m_error;
};

} // namespace

Value parse(const QByteArray& json, QString* error)
{
    return Parser(json).document(error);
}

QDateTime parseDateTime(const QString& text)
{
    // Accepts a four-digit or a signed six-digit year, optional seconds with one to three fraction
    // digits, and then Z, a ±hh:mm[:ss] offset or no zone at all.
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]\\d{6}|\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.("
                       "\\d{1,3}))?)?(?:(Z)|([+-])(\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = pattern.match(text);
    // "-000000" is refused, so year 0 has only "+000000" as its six-digit form.
    if (!m.hasMatch() || m.captured(1) == QLatin1String("-000000"))
        return {};
    const int year = m.captured(1).toInt();
    // This reverses isoYear: ISO year 0 becomes QDate year -1, and -1 becomes -2.
    const QDate date(year <= 0 ? year - 1 : year, m.captured(2).toInt(), m.captured(3).toInt());
    // The fraction is padded on the right: ".5" gives 500 ms and ".05" gives 50 ms.
    const QString fraction = m.captured(7).leftJustified(3, QLatin1Char('0'));
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     m.captured(7).isEmpty() ? 0 : fraction.toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    QDateTime result;
    if (!m.captured(8).isEmpty()) {
        result = QDateTime(date, time, Qt::UTC);
    } else if (m.captured(9).isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime); // an export that predates offsets
    } else {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        const int seconds = m.captured(12).toInt();
        // The pattern checks only that these are two digits each, so their ranges are checked
        // here.
        if (hours > 23 || minutes > 59 || seconds > 59)
            return {};
        const int offset = (m.captured(9) == QLatin1String("-") ? -1 : 1) *
                           (hours * 3600 + minutes * 60 + seconds);
        // The offset picks the instant (in a repeated hour, which of the two); the value stays
        // local.
        result = QDateTime(date, time, Qt::UTC).addSecs(-offset).toLocalTime();
    }
    // Values outside the box store's range are refused here rather than stored.
    if (!result.isValid() || qAbs(result.toMSecsSinceEpoch()) > box::kMaxDateTimeMilliseconds)
        return {};
    return result;
}

} // namespace box_json
