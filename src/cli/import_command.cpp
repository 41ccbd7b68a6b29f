#include "cli_args.h"
#include "cli_commands.h"
#include "format_error_text.h"
#include "formats/box_json.h"
#include "formats/ical_calendar.h"
#include "formats/import_plan.h"
#include "providers/app_boxes.h"

#include <QFile>

namespace {

QByteArray readInput(const QString& path, QString* error)
{
    QFile file;
    const bool opened = path == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

std::optional<ImportPlan> readJson(const QByteArray& input, QString* error)
{
    const box::Value document = box_json::parse(input, error);
    return error->isEmpty() ? ImportPlan::read(document, error) : std::nullopt;
}

// The events of an iCalendar file; it holds no settings. A UID given twice is one event.
std::optional<ImportPlan> readIcs(const QByteArray& input, QString* error, CliIo& io)
{
    ical::IcalError icalError;
    const auto reading = ical::readCalendar(input, &icalError);
    if (!reading) {
        *error = formatErrorText(icalError);
        return std::nullopt;
    }
    if (reading->merged > 0)
        io.err << "orvelle-cli: " << mergedUidsText(reading->merged) << '\n';
    ImportPlan plan;
    for (const ical::IcalItem& item : reading->items)
        plan.events.append(item.event);
    return plan;
}

} // namespace

// Adds every event of an export (replacing same ids) and its settings; with --replace the plan
// and the settings become the export's, so a backup restores exactly. All of it, or nothing
// when the file holds anything the app would not write or a write fails. A file named *.ics, or
// any with --format ics, is read as iCalendar, whose events are only ever added.
int runImport(const QStringList& args, CliIo& io)
{
    QString error;
    const QString replaceFlag = QStringLiteral("--replace");
    const auto options = CliArgs::parse(
        args, {QStringLiteral("--documents"), QStringLiteral("--format")}, &error, {replaceFlag});
    if (!options || options->positionals().size() != 1)
        return cliUsageError(io, cliCommand("import"),
                             options ? QStringLiteral("expected one FILE (or - for stdin)")
                                     : error);
    const QString path = options->positionals().first();
    const bool icsName = path.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
    const QString format =
        options->value(QStringLiteral("--format")).value_or(icsName ? "ics" : "json");
    if (format != QLatin1String("json") && format != QLatin1String("ics"))
        return cliUsageError(io, cliCommand("import"),
                             QStringLiteral("unknown format %1").arg(format));
    const bool replace = options->isSet(replaceFlag);
    if (replace && format != QLatin1String("json"))
        return cliUsageError(io, cliCommand("import"),
                             QStringLiteral("--replace restores a JSON export, not a calendar"));

    const QByteArray input = readInput(path, &error);
    std::optional<ImportPlan> plan;
    if (error.isEmpty())
        plan =
            format == QLatin1String("ics") ? readIcs(input, &error, io) : readJson(input, &error);
    if (!plan) {
        io.err << "orvelle-cli: nothing imported: " << error << '\n';
        return cli_exit::failed;
    }

    AppBoxes boxes;
    box::OpenError openError;
    if (!boxes.open(options->documentsDirectory(), &openError))
        return cliOpenError(io, openError);
    ImportPlan::Removed removed;
    if (!plan->apply(boxes, replace ? ImportPlan::Mode::Replace : ImportPlan::Mode::Add, &error,
                     &removed)) {
        io.err << "orvelle-cli: import failed: " << error << '\n';
        return cli_exit::failed;
    }
    io.out << "imported " << plan->events.size() << " plan events and " << plan->settings.size()
           << " settings\n";
    if (replace)
        io.out << "removed " << removed.events << " plan events and " << removed.settings
               << " settings not in the file\n";
    return cli_exit::ok;
}
