/*
 * Splits an iCalendar byte text into unfolded content lines and checks them before libical reads
 * them. scanLines works in two passes. The first strips a UTF-8 BOM, splits on LF, drops a
 * trailing CR, joins folded continuations and drops blank lines. The second finds each line's name
 * and value colon and pairs BEGIN with END on a stack, storing in each BEGIN the index of its END.
 * parserText and propertyIndex then work on the resulting LineScan, and propertyIndex depends on
 * those END indices.
 */
#include "ical_lines.h"

#include <QStringDecoder>

namespace ical {

namespace {

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The position of the colon that ends the name and parameters (colons in quoted parameter
// values do not count), or -1.
qsizetype valueColon(const QByteArray& line)
{
    // quoted flips at every double quote, so in ATTENDEE;CN="a:b":mailto:x the colon inside the
    // quotes is passed over. An odd number of quotes leaves the rest of the line quoted and gives
    // -1.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString beginningOf(const QByteArray& text)
{
    // The first 60 bytes name the line in a fault's detail.
    return QString::fromUtf8(text.left(60));
}

LineScan failed(int line, IcalFault fault, const QString& field = {}, const QString& detail = {})
{
    LineScan scan;
    scan.failed = true;
    scan.error = {fault, line, field, detail, {}};
    return scan;
}

} // namespace

LineScan scanLines(const QByteArray& input, const QByteArray& expectedFirst)
{
    QByteArrayView text(input);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // The whole text is checked once; only if it fails is each line checked, to find the number of
    // the first bad one.
    const bool utf8 = isUtf8(text);

    LineScan scan;
    int number = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArrayView physical = text.sliced(at, end - at);
        // A text that ends in LF stops the loop here because at then equals the size, so no empty
        // last line is added.
        at = end + 1;
        ++number;
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (!utf8 && !isUtf8(physical))
            return failed(number, IcalFault::NotUtf8);
        if (physical.startsWith(' ') || physical.startsWith('\t')) {
            if (scan.lines.isEmpty())
                return failed(number, IcalFault::FoldedFirst);
            // Only the single leading space or tab is removed.
            scan.lines.last().text += physical.sliced(1);
        } else if (!physical.isEmpty()) {
            scan.lines.append({number, physical.toByteArray()});
        }
    }
    if (scan.lines.isEmpty())
        return failed(1, IcalFault::Empty);

    QList<int> open; // indices of the BEGIN lines not yet closed
    for (int i = 0; i < scan.lines.size(); ++i) {
        ContentLine& line = scan.lines[i];
        const qsizetype colon = valueColon(line.text);
        qsizetype nameEnd = 0;
        while (nameEnd < line.text.size() && isNameChar(line.text[nameEnd]))
            ++nameEnd;
        // The name must be followed directly by ';' or the value colon. For "X Y:1", nameEnd is 1
        // and the next character is a space, so the line is refused. A ':' can never come before
        // nameEnd, because it is not a name character.
        if (colon < 0 || nameEnd == 0 || (nameEnd != colon && line.text[nameEnd] != ';'))
            return failed(line.line, IcalFault::NotContentLine, {}, beginningOf(line.text));
        line.name = line.text.left(nameEnd).toUpper();
        line.colon = colon;
        const bool begins = line.name == "BEGIN";
        // The first line must be a BEGIN whose value matches expectedFirst after trimming and
        // upper-casing.
        if (i == 0 && !expectedFirst.isEmpty() &&
            (!begins || line.value().trimmed().toByteArray().toUpper() != expectedFirst))
            return failed(line.line, IcalFault::WrongFirstComponent,
                          QString::fromLatin1(expectedFirst));
        if (begins) {
            // The depth is checked before the push, so at most kMaxNesting components are ever
            // open.
            if (open.size() == kMaxNesting)
                return failed(line.line, IcalFault::NestingTooDeep, {},
                              QString::number(kMaxNesting));
            open.append(i);
            scan.begins.append(i);
        } else if (open.isEmpty()) {
            return failed(line.line, IcalFault::OutsideComponent, {}, beginningOf(line.text));
        } else if (line.name == "END") {
            ContentLine& begin = scan.lines[open.last()];
            const QByteArray closed = line.value().trimmed().toByteArray().toUpper();
            const QByteArray opened = begin.value().trimmed().toByteArray().toUpper();
            // An END must name the innermost open component; a mismatch reports both names.
            if (closed != opened)
                return failed(line.line, IcalFault::EndWithoutBegin, QString::fromUtf8(closed),
                              QString::fromUtf8(opened));
            begin.end = i;
            open.removeLast();
        }
    }
    // Only the innermost unclosed component is reported.
    if (!open.isEmpty()) {
        const ContentLine& begin = scan.lines[open.last()];
        return failed(begin.line, IcalFault::NeverClosed,
                      QString::fromUtf8(begin.value().trimmed().toByteArray().toUpper()));
    }
    return scan;
}

QByteArray parserText(const LineScan& scan)
{
    QByteArray text;
    for (const ContentLine& line : scan.lines) {
        // BEGIN and END lines are always kept, even with an empty value, so libical still sees the
        // same nesting. Line numbers in errors come from the scan, not from this shortened text.
        if (line.value().isEmpty() && line.name != "BEGIN" && line.name != "END")
            continue;
        text += line.text;
        text += "\r\n";
    }
    return text;
}

int propertyIndex(const LineScan& scan, int begin, QByteArrayView name)
{
    // For a begin outside the list (such as -1), value gives a default line whose end is -1, so
    // the loop does not run and -1 is returned.
    const int end = scan.lines.value(begin).end;
    for (int i = begin + 1; i < end; ++i) {
        const ContentLine& line = scan.lines[i];
        if (line.name == "BEGIN")
            i = line.end;
        else if (line.name == name)
            return i;
    }
    return -1;
}

} // namespace ical
