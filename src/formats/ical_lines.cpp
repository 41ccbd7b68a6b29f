#include "ical_lines.h"

#include <QStringDecoder>

namespace ical {

namespace {

struct Open
{
    QByteArray name;
    int line;
};

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The position of the colon that ends the name and parameters (colons in quoted parameter
// values do not count), or -1.
qsizetype valueColon(const QByteArray& line)
{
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

LineScan failed(int line, const QString& error)
{
    return {{}, line, error};
}

} // namespace

LineScan scanLines(const QByteArray& input, const QByteArray& expectedFirst)
{
    QByteArrayView text(input);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    const bool utf8 = isUtf8(text);

    LineScan scan;
    int number = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArrayView physical = text.sliced(at, end - at);
        at = end + 1;
        ++number;
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (!utf8 && !isUtf8(physical))
            return failed(number, QStringLiteral("the text is not UTF-8"));
        if (physical.startsWith(' ') || physical.startsWith('\t')) {
            if (scan.lines.isEmpty())
                return failed(number, QStringLiteral("a folded line continues no line"));
            scan.lines.last().text += physical.sliced(1);
        } else if (!physical.isEmpty()) {
            scan.lines.append({number, physical.toByteArray()});
        }
    }

    QList<Open> open;
    for (const ContentLine& line : std::as_const(scan.lines)) {
        const qsizetype colon = valueColon(line.text);
        qsizetype nameEnd = 0;
        while (nameEnd < line.text.size() && isNameChar(line.text[nameEnd]))
            ++nameEnd;
        if (colon < 0 || nameEnd == 0 || (nameEnd != colon && line.text[nameEnd] != ';'))
            return failed(line.line, QStringLiteral("\"%1\" is not a NAME:VALUE line")
                                         .arg(QString::fromUtf8(line.text.left(60))));
        const QByteArray name = line.text.left(nameEnd).toUpper();
        const QByteArray value = line.text.mid(colon + 1).trimmed().toUpper();
        if (open.isEmpty() && scan.lines.first().line == line.line && !expectedFirst.isEmpty() &&
            (name != "BEGIN" || value != expectedFirst))
            return failed(line.line, QStringLiteral("the text must begin with BEGIN:%1")
                                         .arg(QString::fromLatin1(expectedFirst)));
        if (name == "BEGIN") {
            open.append({value, line.line});
        } else if (open.isEmpty()) {
            return failed(line.line, QStringLiteral("%1 stands outside any component")
                                         .arg(QString::fromUtf8(line.text.left(60))));
        } else if (name == "END") {
            if (value != open.last().name)
                return failed(line.line, QStringLiteral("END:%1 closes BEGIN:%2 of line %3")
                                             .arg(QString::fromUtf8(value),
                                                  QString::fromUtf8(open.last().name))
                                             .arg(open.last().line));
            open.removeLast();
        }
    }
    if (scan.lines.isEmpty())
        return failed(1, QStringLiteral("the text is empty"));
    if (!open.isEmpty())
        return failed(
            open.last().line,
            QStringLiteral("BEGIN:%1 is never closed").arg(QString::fromUtf8(open.last().name)));
    return scan;
}

} // namespace ical
