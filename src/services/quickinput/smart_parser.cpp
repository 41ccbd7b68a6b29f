#include "smart_parser.h"

#include "phrase_cursor.h"
#include "time_grammar.h"
#include "time_resolution.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

const QString kUntitled = QStringLiteral("新任务");

struct Cut
{
    qsizetype from;
    qsizetype to;
};

// The text not yet recognised, each character with its position in the typed text, so what is
// recognised later can still be marked where it was typed.
class Remainder
{
public:
    explicit Remainder(const QString& input)
        : m_text(input)
    {
        m_origin.resize(input.size());
        for (qsizetype i = 0; i < input.size(); ++i)
            m_origin[i] = i;
    }

    const QString& text() const { return m_text; }

    // Whether a word starts at i: at the start, after a space or punctuation, or where
    // something recognised was taken out.
    bool wordStartsAt(qsizetype i) const
    {
        return i == 0 || phrasechars::isBoundary(m_text[i - 1].unicode()) ||
               m_origin[i - 1] + 1 != m_origin[i];
    }

    // Marks [from, to) as recognised, split where earlier cuts left gaps.
    void mark(qsizetype from, qsizetype to, quint16 parts, QList<RecognisedSpan>& spans) const
    {
        qsizetype runStart = from;
        for (qsizetype i = from + 1; i <= to; ++i) {
            if (i == to || m_origin[i] != m_origin[i - 1] + 1) {
                spans.append({m_origin[runStart], m_origin[i - 1] + 1 - m_origin[runStart], parts});
                runStart = i;
            }
        }
    }

    // Takes out the cuts, which are in order and do not overlap.
    void remove(const QList<Cut>& cuts)
    {
        if (cuts.isEmpty())
            return;
        QString text;
        text.reserve(m_text.size());
        QVarLengthArray<qsizetype, 64> origin;
        qsizetype at = 0;
        auto keep = [&](qsizetype to) {
            text.append(QStringView(m_text).sliced(at, to - at));
            origin.append(m_origin.constData() + at, to - at);
        };
        for (const Cut& cut : cuts) {
            keep(cut.from);
            at = cut.to;
        }
        keep(m_text.size());
        m_text = std::move(text);
        m_origin = std::move(origin);
    }

private:
    QString m_text;
    QVarLengthArray<qsizetype, 64> m_origin;
};

// Takes out every `word`, with a 不 right before it, and tells whether one stood without 不;
// nothing when there is none.
std::optional<bool> takeFlag(Remainder& rest, QStringView word, SpanPart part,
                             QList<RecognisedSpan>& spans)
{
    std::optional<bool> flag;
    QList<Cut> cuts;
    const QString& text = rest.text();
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size())) {
        const bool negated = at > 0 && text[at - 1] == u'不';
        cuts.append({negated ? at - 1 : at, at + word.size()});
        rest.mark(cuts.last().from, cuts.last().to, quint16(part), spans);
        flag = flag.value_or(false) || !negated;
    }
    rest.remove(cuts);
    return flag;
}

QList<timegrammar::TimeExpression> readExpressions(const QString& text, QDate today)
{
    QList<timegrammar::TimeExpression> expressions;
    for (qsizetype at = 0; at < text.size();) {
        if (!timegrammar::canStartExpression(text[at].unicode())) {
            ++at;
            continue;
        }
        const auto expression = timegrammar::readExpression(text, at, today);
        if (!expression) {
            ++at;
            continue;
        }
        if (!expression->unreadable)
            expressions.append(*expression);
        at = expression->to;
    }
    return expressions;
}

bool startsPlace(const Remainder& rest, qsizetype i)
{
    const QString& text = rest.text();
    const QChar next = text[i + 1];
    if (text[i] == u'去')
        return next != u' ' && next != u'年' && rest.wordStartsAt(i); // 「去年」 is last year
    return text[i] == u'在' && next != u' ' && rest.wordStartsAt(i);
}

// 在 or 去 at the start of a word, and everything up to the next ASCII space.
std::optional<QString> takePlace(Remainder& rest, QList<RecognisedSpan>& spans)
{
    const QString& text = rest.text();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!startsPlace(rest, i))
            continue;
        qsizetype end = text.indexOf(u' ', i + 1);
        if (end < 0)
            end = text.size();
        QString place = text.mid(i + 1, end - i - 1);
        rest.mark(i, end, quint16(SpanPart::Place), spans);
        rest.remove({{i, end}});
        return place;
    }
    return std::nullopt;
}

// Trims white space at both ends and turns every inner run of it into one ASCII space.
QString simplifiedTitle(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool spacePending = false;
    for (const QChar c : text) {
        if (phrasechars::isSpace(c.unicode())) {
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

PlanEvent SmartParserService::parse(const QString& text, const QDateTime& now)
{
    PhraseReading reading = read(text, now);
    return PlanEvent({.title = std::move(reading.title),
                      .startTime = reading.start,
                      .endTime = reading.end,
                      .location = std::move(reading.location),
                      .isImportant = reading.isImportant,
                      .isUrgent = reading.isUrgent});
}

PhraseReading SmartParserService::read(const QString& input, const QDateTime& now)
{
    PhraseReading reading;
    Remainder rest(input);
    reading.isUrgent = takeFlag(rest, u"紧急", SpanPart::Urgency, reading.spans).value_or(false);
    reading.isImportant =
        takeFlag(rest, u"重要", SpanPart::Importance, reading.spans).value_or(false);

    const QList<timegrammar::TimeExpression> expressions =
        readExpressions(rest.text(), now.toLocalTime().date());
    const timeresolution::Resolved times = timeresolution::resolve(expressions, now);
    QList<Cut> cuts;
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        if (!times.used[i])
            continue;
        const timegrammar::TimeExpression& e = expressions[i];
        cuts.append({e.from, e.to});
        rest.mark(e.from, e.to, e.parts, reading.spans);
    }
    rest.remove(cuts);
    reading.start = times.start;
    reading.end = times.end;
    reading.dayOnly = times.dayOnly;
    reading.durationMinutes = times.durationMinutes;
    reading.repeat = times.repeat;

    reading.location = takePlace(rest, reading.spans);
    reading.title = simplifiedTitle(rest.text());
    if (reading.title.isEmpty())
        reading.title = kUntitled;
    std::sort(reading.spans.begin(), reading.spans.end(),
              [](const RecognisedSpan& a, const RecognisedSpan& b) { return a.from < b.from; });
    return reading;
}
