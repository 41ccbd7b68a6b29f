#include "quick_add.h"

#include "models/day_rules.h"
#include "smart_parser.h"

namespace {
constexpr qint64 kOneHourSecs = 60 * 60;
}

QuickAddValues QuickAddValues::fromParsed(const PlanEvent& parsed, const QDateTime& selectedDay)
{
    QuickAddValues values{.title = parsed.title(),
                          .isImportant = parsed.isImportant(),
                          .isUrgent = parsed.isUrgent(),
                          .location = parsed.location().value_or(QString())};
    if (parsed.startTime()) {
        values.start = *parsed.startTime();
        values.end = parsed.endTime().value_or(values.start.addSecs(kOneHourSecs));
    } else {
        values.start = dayrules::day(selectedDay);
        values.end = values.start.addSecs(kOneHourSecs);
    }
    return values;
}

PlanEvent QuickAddValues::newEvent() const
{
    return PlanEvent({.title = title,
                      .startTime = start,
                      .endTime = end,
                      .location = location.isEmpty() ? std::nullopt : std::optional(location),
                      .isImportant = isImportant,
                      .isUrgent = isUrgent});
}

namespace quickadd {

QString trimmed(const QString& text)
{
    // QChar::isSpace covers the spaces a keyboard types, the ideographic space U+3000 included.
    return text.trimmed();
}

std::optional<PlanEvent> eventFor(const QString& text, const QDateTime& now,
                                  const QDateTime& selectedDay)
{
    const QString phrase = trimmed(text);
    if (phrase.isEmpty())
        return std::nullopt;
    return QuickAddValues::fromParsed(SmartParserService::parse(phrase, now), selectedDay)
        .newEvent();
}

} // namespace quickadd
