#include "plan_csv.h"

#include <QStringList>

namespace plan_csv {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kHeader[] = "id,title,startTime,endTime,location,isImportant,isUrgent,isCompleted,"
                           "sortOrder,isHabit,streakDates,habitExceptions,isCountdown,deadline";

// Quoted only when it must be: a comma, a quote or a line break in it.
QString cell(const QString& text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    const bool needsQuotes =
        std::any_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); });
    if (!needsQuotes)
        return text;
    QString quoted = text;
    return QLatin1Char('"') + quoted.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// ISO 8601: local times as their wall time, UTC ones with "Z".
QString time(const std::optional<QDateTime>& value)
{
    return value ? value->toString(Qt::ISODate) : QString();
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Check-in days as dates, unless one is not at its local midnight.
QString days(const std::optional<QList<QDateTime>>& streak)
{
    QStringList items;
    for (const QDateTime& day : streak.value_or(QList<QDateTime>())) {
        const bool midnight = day.timeSpec() == Qt::LocalTime && day.time() == QTime(0, 0);
        items << (midnight ? day.date().toString(Qt::ISODate) : time(day));
    }
    return items.join(QLatin1Char(' '));
}

// "2025-03-05=2025-03-05T07:00:00/; …": each day's start and end, empty when none.
QString dayPlans(const std::optional<HabitExceptions>& plans)
{
    QStringList items;
    if (plans) {
        for (const auto& [key, plan] : plans->entries())
            items << key + QLatin1Char('=') + time(plan.startTime) + QLatin1Char('/') +
                         time(plan.endTime);
    }
    return items.join(QLatin1String("; "));
}

} // namespace

QByteArray write(const QList<PlanEvent>& events)
{
    QByteArray out = QByteArray(kByteOrderMark) + kHeader + "\r\n";
    for (const PlanEvent& e : events) {
        const QStringList row = {
            e.id(),
            e.title(),
            time(e.startTime()),
            time(e.endTime()),
            e.location().value_or(QString()),
            flag(e.isImportant()),
            flag(e.isUrgent()),
            flag(e.isCompleted()),
            QString::number(e.sortOrder()),
            flag(e.isHabit()),
            days(e.streakDates()),
            dayPlans(e.habitExceptions()),
            flag(e.isCountdown()),
            time(e.deadline()),
        };
        QStringList cells;
        for (const QString& text : row)
            cells << cell(text);
        out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

} // namespace plan_csv
