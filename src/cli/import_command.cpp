#include "box_json.h"
#include "cli_args.h"
#include "cli_commands.h"
#include "import_plan.h"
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

} // namespace

// Adds every event of an export (replacing same ids) and restores its settings: all of it, or
// nothing when the file holds anything the app would not write or a write fails.
int runImport(const QStringList& args, CliIo& io)
{
    QString error;
    const auto options = CliArgs::parse(args, {QStringLiteral("--documents")}, &error);
    if (!options || options->positionals().size() != 1)
        return cliUsageError(io, cliCommand("import"),
                             options ? QStringLiteral("expected one FILE (or - for stdin)")
                                     : error);

    const QByteArray input = readInput(options->positionals().first(), &error);
    box::Value document;
    if (error.isEmpty())
        document = box_json::parse(input, &error);
    std::optional<ImportPlan> plan;
    if (error.isEmpty())
        plan = ImportPlan::read(document, &error);
    if (!plan) {
        io.err << "orvelle-cli: nothing imported: " << error << '\n';
        return cli_exit::failed;
    }

    AppBoxes boxes;
    box::OpenError openError;
    if (!boxes.open(options->documentsDirectory(), &openError)) {
        io.err << "orvelle-cli: " << openError.message << '\n';
        if (openError.kind == box::OpenError::Kind::Locked) {
            io.err
                << "orvelle-cli: Orvelle is running and holds its data; close it and try again\n";
            return cli_exit::locked;
        }
        return cli_exit::failed;
    }
    if (!plan->apply(boxes, &error)) {
        io.err << "orvelle-cli: import failed: " << error << '\n';
        return cli_exit::failed;
    }
    io.out << "imported " << plan->events.size() << " plan events and " << plan->settings.size()
           << " settings\n";
    return cli_exit::ok;
}
