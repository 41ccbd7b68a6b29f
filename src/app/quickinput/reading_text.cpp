/*
 * Formats how the quick-input sheet read a phrase: a date-time as month, day and weekday, a repeat
 * rule as a short phrase, and the phrase cut into plain and recognised pieces. Each function
 * depends only on its arguments.
 */
#include "reading_text.h"

#include <QVariantMap>

namespace readingtext {
namespace {

// Indexed by QDate::dayOfWeek minus one, so Monday is first and Sunday last.
const QString kWeekdayNames[] = {
    QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
    QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日"),
};

void appendSegment(QVariantList& list, QStringView text, bool recognised)
{
    if (!text.isEmpty())
        list.append(QVariantMap{{QStringLiteral("text"), text.toString()},
                                {QStringLiteral("recognised"), recognised}});
}

} // namespace

QString dayAndTime(const QDateTime& t, bool withTime, QDate today)
{
    if (!t.isValid())
        return {};
    const QDate day = t.date();
    // The year is shown only when it differs from today's year.
    QString text = day.year() == today.year() ? QString() : QStringLiteral("%1年").arg(day.year());
    text += QStringLiteral("%1月%2日 周").arg(day.month()).arg(day.day()) +
            kWeekdayNames[day.dayOfWeek() - 1];
    if (withTime)
        text += u' ' + t.toString(QStringLiteral("HH:mm"));
    return text;
}

QString repeatText(const RepeatRule& rule)
{
    if (rule.workdaysOnly)
        return QStringLiteral("工作日");
    switch (rule.frequency) {
    case RepeatRule::Frequency::Daily:
        return QStringLiteral("每天");
    case RepeatRule::Frequency::Weekly:
        // A weekday of 0 leaves the bare 每周; values 1 to 7 pick Monday to Sunday.
        return QStringLiteral("每周") +
               (rule.weekday ? kWeekdayNames[rule.weekday - 1] : QString());
    case RepeatRule::Frequency::Monthly:
        return rule.monthDay ? QStringLiteral("每月%1日").arg(rule.monthDay)
                             : QStringLiteral("每月");
    case RepeatRule::Frequency::Yearly:
        return QStringLiteral("每年");
    }
    return {};
}

QVariantList segments(const QString& phrase, const QList<RecognisedSpan>& spans)
{
    QVariantList list;
    // Spans must be ordered and must not overlap, since each gap is sliced from the previous
    // span's end. For example, an 8-character phrase with one span from 2 of length 3 gives a
    // plain piece 0–1, a recognised piece 2–4 and a plain piece 5–7. Empty gaps are dropped.
    qsizetype at = 0;
    for (const RecognisedSpan& span : spans) {
        appendSegment(list, QStringView(phrase).sliced(at, span.from - at), false);
        appendSegment(list, QStringView(phrase).sliced(span.from, span.length), true);
        at = span.from + span.length;
    }
    appendSegment(list, QStringView(phrase).sliced(at), false);
    return list;
}

} // namespace readingtext
