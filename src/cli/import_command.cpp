#include "box_json.h"
#include "cli_args.h"
#include "cli_commands.h"
#include "plan_event_json.h"
#include "providers/app_boxes.h"
#include "providers/plan_provider.h"

#include <QFile>

namespace {

const QStringList kSettingKeys = {QStringLiteral("theme_mode"),
                                  QStringLiteral("reminder_settings")};

// Everything the file asks to write, checked whole before anything is written.
struct ImportPlan
{
    QList<PlanEvent> events;
    QList<std::pair<QString, box::Value>> settings;
};

bool readPlan(const box::Value& document, ImportPlan& plan, QString* error)
{
    using Kind = box::Value::Kind;
    if (document.kind() != Kind::Map) {
        *error = QStringLiteral("the file is not a JSON object");
        return false;
    }
    if (const box::Value* events = document.find(QStringLiteral("plan_events"))) {
        if (events->kind() != Kind::List) {
            *error = QStringLiteral("\"plan_events\" must be a list");
            return false;
        }
        int index = 0;
        for (const box::Value& object : events->toList()) {
            QString fieldError;
            const auto event = plan_event_json::fromValue(object, &fieldError);
            if (!event) {
                const box::Value* id = object.find(QStringLiteral("id"));
                const QString name = id && id->kind() == Kind::Text
                                         ? QStringLiteral("event \"%1\"").arg(id->toText())
                                         : QStringLiteral("event #%1").arg(index + 1);
                *error = QStringLiteral("%1: %2").arg(name, fieldError);
                return false;
            }
            plan.events.append(*event);
            ++index;
        }
    }
    if (const box::Value* settings = document.find(QStringLiteral("app_settings"))) {
        if (settings->kind() != Kind::Map) {
            *error = QStringLiteral("\"app_settings\" must be an object");
            return false;
        }
        for (const auto& [key, value] : settings->toMap()) {
            if (!kSettingKeys.contains(key.toText())) {
                *error = QStringLiteral("app_settings: unknown setting \"%1\"").arg(key.toText());
                return false;
            }
            plan.settings.append({key.toText(), value});
        }
    }
    return true;
}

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

// Adds every event of an export (replacing same ids) and restores its settings.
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
    ImportPlan plan;
    if (!error.isEmpty() || !readPlan(document, plan, &error)) {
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
    PlanEventsNotifier store(boxes.planEvents);
    for (const PlanEvent& event : plan.events)
        store.addEvent(event);
    bool written = boxes.planEvents->flush();
    for (const auto& [key, value] : plan.settings)
        boxes.settings->put(key, value);
    written = boxes.settings->flush() && written;
    if (!written) {
        io.err << "orvelle-cli: some writes failed (see above); the boxes hold what was written\n";
        return cli_exit::failed;
    }
    io.out << "imported " << plan.events.size() << " plan events and " << plan.settings.size()
           << " settings\n";
    return cli_exit::ok;
}
