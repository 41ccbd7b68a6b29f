#include "plan_csv.h"

#include "box_json.h"

#include <QStringList>

namespace plan_csv {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kHeader[] = "id,title,startTime,endTime,location,isImportant,isUrgent,isCompleted,"
                           "sortOrder,isHabit,streakDates,habitExceptions,isCountdown,deadline";

// A text cell: an apostrophe before what a spreadsheet would take for a formula (a title like
// =HYPERLINK(…) would otherwise run when the file is opened), then quoted only when it must
// be: a comma, a quote or a line break in it.
QString cell(const QString& text)
{
    const bool formula = !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
    QString value = formula ? QLatin1Char('\'') + text : text;
    static const QString special = QStringLiteral(",\"\r\n");
    const bool needsQuotes =
        std::any_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); });
    if (!needsQuotes)
        return value;
    return QLatin1Char('"') + value.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString date(QDate day)
{
    return box_json::isoYear(day.year()) + day.toString(QStringLiteral("-MM-dd"));
}

// ISO 8601: local times as their wall time, UTC ones with "Z"; years past 9999 or before 0000
// with their sign and six digits, as the JSON export writes them.
QString time(const std::optional<QDateTime>& value)
{
    if (!value)
        return {};
    const bool utc = value->timeSpec() == Qt::UTC;
    const QDateTime wall = utc ? *value : value->toLocalTime();
    return date(wall.date()) + wall.toString(QStringLiteral("THH:mm:ss")) +
           (utc ? QStringLiteral("Z") : QString());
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
        items << (midnight ? date(day.date()) : time(day));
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
        // sortOrder stays a number, a negative one included: digits alone carry no formula.
        const QStringList cells = {
            cell(e.id()),
            cell(e.title()),
            cell(time(e.startTime())),
            cell(time(e.endTime())),
            cell(e.location().value_or(QString())),
            flag(e.isImportant()),
            flag(e.isUrgent()),
            flag(e.isCompleted()),
            QString::number(e.sortOrder()),
            flag(e.isHabit()),
            cell(days(e.streakDates())),
            cell(dayPlans(e.habitExceptions())),
            flag(e.isCountdown()),
            cell(time(e.deadline())),
        };
        out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

} // namespace plan_csv
