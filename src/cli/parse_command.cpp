#include "formats/box_json.h"
#include "cli_args.h"
#include "cli_commands.h"
#include "services/quickinput/smart_parser.h"

namespace {

const QString kNowOption = QStringLiteral("--now");

box::Value optionalText(const std::optional<QString>& text)
{
    return text ? box::Value::text(*text) : box::Value();
}

box::Value optionalDateTime(const std::optional<QDateTime>& time)
{
    return time ? box::Value::text(time->toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")))
                : box::Value();
}

// What the quick-input bar would recognise, as one JSON object with its members in a fixed order.
QString parsedEventJson(const PlanEvent& event)
{
    auto member = [](const char* name, box::Value value) {
        return std::pair(box::Value::text(QString::fromLatin1(name)), std::move(value));
    };
    return box_json::write(box::Value::map({
        member("title", box::Value::text(event.title())),
        member("isImportant", box::Value::boolean(event.isImportant())),
        member("isUrgent", box::Value::boolean(event.isUrgent())),
        member("startTime", optionalDateTime(event.startTime())),
        member("endTime", optionalDateTime(event.endTime())),
        member("location", optionalText(event.location())),
    }));
}

} // namespace

// Parses one quick-input phrase as the app would, at --now or the current local time.
int runParse(const QStringList& args, CliIo& io)
{
    const CliCommand& command = cliCommand("parse");
    QString error;
    const auto options = CliArgs::parse(args, {kNowOption}, &error);
    if (!options)
        return cliUsageError(io, command, error);
    if (options->positionals().isEmpty())
        return cliUsageError(io, command, QStringLiteral("missing TEXT"));
    if (options->positionals().size() > 1)
        return cliUsageError(io, command, QStringLiteral("give TEXT as one argument (quote it)"));

    QDateTime now;
    if (!options->now(&now, &error))
        return cliUsageError(io, command, error);

    io.out << parsedEventJson(SmartParserService::parse(options->positionals().first(), now))
           << '\n';
    return cli_exit::ok;
}
