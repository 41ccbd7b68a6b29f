#include "box_json.h"
#include "box_reading.h"
#include "cli_args.h"
#include "cli_commands.h"
#include "plan_event_json.h"
#include "providers/app_boxes.h"
#include "services/json_text.h"

// Prints {"plan_events": [...], "app_settings": {...}} from a read-only snapshot of the boxes;
// exits non-zero when a damaged box makes the export partial.
int runExport(const QStringList& args, CliIo& io)
{
    QString error;
    const auto options = CliArgs::parse(args, {QStringLiteral("--documents")}, &error);
    if (!options || !options->positionals().isEmpty())
        return cliUsageError(io, cliCommand("export"),
                             options ? QStringLiteral("unexpected argument") : error);
    const QString dir = options->documentsDirectory();

    box::FrameScan events;
    box::FrameScan settings;
    if (!readAppBox(dir, AppBoxes::kPlanEvents, io.err, events) ||
        !readAppBox(dir, AppBoxes::kSettings, io.err, settings))
        return cli_exit::failed;

    QStringList eventJson;
    for (const auto& [key, value] : events.entries) {
        if (auto event = PlanEvent::fromBoxObject(value.toObject()))
            eventJson << box_json::write(plan_event_json::toValue(*event));
    }
    QStringList settingJson;
    for (const auto& [key, value] : settings.entries)
        settingJson << jsonQuoted(key.toString()) + QLatin1Char(':') + box_json::write(value);
    io.out << "{\"plan_events\":[" << eventJson.join(QLatin1Char(',')) << "],\"app_settings\":{"
           << settingJson.join(QLatin1Char(',')) << "}}\n";
    // What precedes the damage is worth having, but must never pass for a whole backup.
    if (events.damage || settings.damage) {
        io.err
            << "orvelle-cli: the export is partial: it holds only the frames before the damage\n";
        return cli_exit::failed;
    }
    return cli_exit::ok;
}
