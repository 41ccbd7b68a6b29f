#include "box_reading.h"
#include "cli_args.h"
#include "cli_commands.h"
#include "format_error_text.h"
#include "formats/box_json.h"
#include "formats/ical_calendar.h"
#include "formats/plan_csv.h"
#include "formats/plan_event_json.h"
#include "providers/app_boxes.h"
#include "services/json_text.h"

#include <QIODevice>

namespace {

QString jsonExport(const QList<PlanEvent>& events, const box::FrameScan& settings)
{
    QStringList eventJson;
    for (const PlanEvent& event : events)
        eventJson << box_json::write(plan_event_json::toValue(event));
    QStringList settingJson;
    for (const auto& [key, value] : settings.entries)
        settingJson << jsonQuoted(key.toString()) + QLatin1Char(':') + box_json::write(value);
    return QStringLiteral("{\"plan_events\":[%1],\"app_settings\":{%2}}\n")
        .arg(eventJson.join(QLatin1Char(',')), settingJson.join(QLatin1Char(',')));
}

} // namespace

// Prints the plan from a read-only snapshot of the boxes: as JSON {"plan_events": [...],
// "app_settings": {...}}, or its events alone as iCalendar or CSV. Exits non-zero when a
// damaged box makes the export partial.
int runExport(const QStringList& args, CliIo& io)
{
    QString error;
    const auto options =
        CliArgs::parse(args, {QStringLiteral("--documents"), QStringLiteral("--format")}, &error);
    if (!options || !options->positionals().isEmpty())
        return cliUsageError(io, cliCommand("export"),
                             options ? QStringLiteral("unexpected argument") : error);
    const QString format = options->value(QStringLiteral("--format")).value_or("json");
    if (format != QLatin1String("json") && format != QLatin1String("ics") &&
        format != QLatin1String("csv"))
        return cliUsageError(io, cliCommand("export"),
                             QStringLiteral("unknown format %1").arg(format));
    const QString dir = options->documentsDirectory();

    box::FrameScan eventScan;
    box::FrameScan settings;
    if (!readAppBox(dir, AppBoxes::kPlanEvents, io.err, eventScan) ||
        !readAppBox(dir, AppBoxes::kSettings, io.err, settings))
        return cli_exit::failed;
    QList<PlanEvent> events;
    for (const auto& [key, value] : eventScan.entries) {
        if (auto event = PlanEvent::fromBoxObject(value.toObject()))
            events.append(*event);
    }

    if (format == QLatin1String("ics")) {
        ical::IcalError icalError;
        const auto text = ical::writeCalendar(events, QDateTime::currentDateTimeUtc(), &icalError);
        if (!text) {
            io.err << "orvelle-cli: nothing exported: " << formatErrorText(icalError) << '\n';
            return cli_exit::failed;
        }
        io.out << QString::fromUtf8(*text);
    } else if (format == QLatin1String("csv")) {
        // As bytes: through the text stream the byte order mark spreadsheets need would be lost.
        io.out.flush();
        io.out.device()->write(plan_csv::write(events));
    } else {
        io.out << jsonExport(events, settings);
    }
    // What precedes the damage is worth having, but must never pass for a whole backup.
    if (eventScan.damage || settings.damage) {
        io.err
            << "orvelle-cli: the export is partial: it holds only the frames before the damage\n";
        return cli_exit::failed;
    }
    return cli_exit::ok;
}
