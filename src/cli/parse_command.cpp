/*
 * Implements the parse command: runParse checks its arguments, has SmartParserService read the
 * single TEXT argument at the chosen instant, and prints the resulting PhraseReading as one line
 * of JSON. The helpers each turn one piece of the reading into a box::Value: a span, the repeat
 * rule, an optional text or an optional time. readingJson then joins these pieces in one map, so
 * box_json::write emits the members in exactly that order. An absent optional value becomes JSON
 * null.
 */
#include "cli_args.h"
#include "cli_commands.h"
#include "formats/box_json.h"
#include "services/quickinput/smart_parser.h"

namespace {

// The only option parse accepts; CliArgs::now reads it to fix the instant at which the phrase is
// read.
const QString kNowOption = QStringLiteral("--now");

struct PartName
{
    SpanPart part;
    const char* name;
};
// The order of this table, not the order in which the parser found the parts, decides the order of
// names in each span's "parts" list.
constexpr PartName kPartNames[] = {
    {SpanPart::Urgency, "urgency"},   {SpanPart::Importance, "importance"},
    {SpanPart::Day, "day"},           {SpanPart::PartOfDay, "part-of-day"},
    {SpanPart::Time, "time"},         {SpanPart::Range, "range"},
    {SpanPart::Duration, "duration"}, {SpanPart::Offset, "offset"},
    {SpanPart::Repeat, "repeat"},     {SpanPart::Place, "place"},
};

const char* frequencyName(RepeatRule::Frequency frequency)
{
    switch (frequency) {
    case RepeatRule::Frequency::Daily:
        return "daily";
    case RepeatRule::Frequency::Weekly:
        return "weekly";
    case RepeatRule::Frequency::Monthly:
        return "monthly";
    case RepeatRule::Frequency::Yearly:
        return "yearly";
    }
    // A frequency outside the four cases yields empty text rather than failing.
    return "";
}

std::pair<box::Value, box::Value> member(const char* name, box::Value value)
{
    // Builds one map entry with a text key; box::Value::map keeps the entries in the order they
    // are given.
    return {box::Value::text(QString::fromLatin1(name)), std::move(value)};
}

box::Value optionalText(const std::optional<QString>& text)
{
    return text ? box::Value::text(*text) : box::Value();
}

box::Value optionalDateTime(const std::optional<QDateTime>& time)
{
    // No offset and no milliseconds are written, only the wall-clock value the QDateTime holds,
    // e.g. 2026-03-05T14:30:00.
    return time ? box::Value::text(time->toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")))
                : box::Value();
}

box::Value spanJson(const QString& text, const RecognisedSpan& span)
{
    box::ValueList parts;
    for (const PartName& part : kPartNames) {
        if (span.has(part.part))
            parts.push_back(box::Value::text(QString::fromLatin1(part.name)));
    }
    // from and length count UTF-16 units of TEXT, so for "call tomorrow" a span with from 5 and
    // length 8 gives "tomorrow".
    return box::Value::map({
        member("text", box::Value::text(text.mid(span.from, span.length))),
        member("from", box::Value::integer(span.from)),
        member("parts", box::Value::list(std::move(parts))),
    });
}

box::Value repeatJson(const std::optional<RepeatRule>& rule)
{
    if (!rule)
        return {};
    // weekday and monthDay are written whatever the frequency is.
    return box::Value::map({
        member("frequency", box::Value::text(QString::fromLatin1(frequencyName(rule->frequency)))),
        member("workdaysOnly", box::Value::boolean(rule->workdaysOnly)),
        member("weekday", box::Value::integer(rule->weekday)),
        member("monthDay", box::Value::integer(rule->monthDay)),
    });
}

// What the quick-input bar would recognise, as one JSON object with its members in a fixed order:
// the task's fields, then the recognised spans of TEXT (positions in UTF-16 units).
QString readingJson(const QString& text, const PhraseReading& reading)
{
    box::ValueList spans;
    for (const RecognisedSpan& span : reading.spans)
        spans.push_back(spanJson(text, span));
    return box_json::write(box::Value::map({
        member("title", box::Value::text(reading.title)),
        member("isImportant", box::Value::boolean(reading.isImportant)),
        member("isUrgent", box::Value::boolean(reading.isUrgent)),
        member("startTime", optionalDateTime(reading.start)),
        member("endTime", optionalDateTime(reading.end)),
        member("dayOnly", box::Value::boolean(reading.dayOnly)),
        member("location", optionalText(reading.location)),
        member("repeat", repeatJson(reading.repeat)),
        member("spans", box::Value::list(std::move(spans))),
    }));
}

} // namespace

// Parses one quick-input phrase as the app would, at --now or the current local time.
int runParse(const QStringList& args, CliIo& io)
{
    const CliCommand& command = cliCommand("parse");
    QString error;
    const auto options = CliArgs::parse(args, {kNowOption}, &error);
    // When parsing fails, error holds the reason that goes into the usage message.
    if (!options)
        return cliUsageError(io, command, error);
    if (options->positionals().isEmpty())
        return cliUsageError(io, command, QStringLiteral("missing TEXT"));
    // A phrase containing spaces must arrive as one quoted argument; several positionals are
    // refused, not joined.
    if (options->positionals().size() > 1)
        return cliUsageError(io, command, QStringLiteral("give TEXT as one argument (quote it)"));

    QDateTime now;
    if (!options->now(&now, &error))
        return cliUsageError(io, command, error);

    const QString& text = options->positionals().first();
    // The phrase is printed as it was typed; only the reading's members come from the parser.
    io.out << readingJson(text, SmartParserService::read(text, now)) << '\n';
    return cli_exit::ok;
}
