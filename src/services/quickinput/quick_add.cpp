/*
 * Turns a parsed phrase into the sheet's editable values, then turns those values into a
 * PlanEvent. eventFor chains trimming, SmartParserService::read and both steps, so every caller
 * that goes through it gets the same event for the same phrase.
 */
#include "quick_add.h"

#include "models/day_rules.h"
#include "smart_parser.h"

namespace {
constexpr qint64 kOneHourSecs = 60 * 60;
}

QuickAddValues QuickAddValues::fromReading(const PhraseReading& reading,
                                           const QDateTime& selectedDay)
{
    QuickAddValues values{.title = reading.title,
                          .isImportant = reading.isImportant,
                          .isUrgent = reading.isUrgent,
                          .location = reading.location.value_or(QString())};
    if (reading.start) {
        values.start = *reading.start;
        // An invalid end stands for no end, and newEvent turns it into an event without one.
        values.end = reading.end.value_or(QDateTime());
    } else {
        values.start = dayrules::day(selectedDay);
        // With no start read, a duration read on its own sets the length: 30 minutes gives an end
        // 1800 s after the start, and otherwise the length is one hour. The qint64 cast keeps the
        // multiplication in 64 bits.
        values.end = values.start.addSecs(
            reading.durationMinutes ? qint64(*reading.durationMinutes) * 60 : kOneHourSecs);
    }
    return values;
}

PlanEvent QuickAddValues::newEvent() const
{
    return PlanEvent({.title = title,
                      .startTime = start,
                      .endTime = end.isValid() ? std::optional(end) : std::nullopt,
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
    // A phrase of nothing but white space, ideographic spaces included, gives no event at all.
    if (phrase.isEmpty())
        return std::nullopt;
    return QuickAddValues::fromReading(SmartParserService::read(phrase, now), selectedDay)
        .newEvent();
}

} // namespace quickadd
