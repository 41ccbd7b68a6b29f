/*
 * Assembles the help and version texts. cliHelpText walks the command table in order and prints
 * each command's name and usage line. When kSummaries has a matching summary, it adds that on a
 * second line, and a command without one simply gets no second line. The text closes with the
 * shared options and the exit codes. Summaries are looked up by name, so their order in kSummaries
 * does not affect the output.
 */
#include "cli_help.h"

#include "cli_commands.h"

namespace {

struct CommandSummary
{
    const char* name;
    const char* summary;
};

// One line per command, beside its usage from the command table.
constexpr CommandSummary kSummaries[] = {
    {"export", "print the plan (and, as JSON, the settings) as JSON, iCalendar or CSV (read-only; "
               "works while Orvelle runs)"},
    {"import", "add a JSON export's events and settings, or an .ics file's tasks, replacing those "
               "with the same id; all or nothing (Orvelle must be closed)"},
    {"check", "report each data file's frames, live keys, obsolete frames and damage"},
    {"parse", "print the fields and the spans the quick-input bar reads from TEXT"},
    {"reminders", "print the reminders that would be scheduled"},
    {"ask", "send one request to the AI endpoint and print the answer as it streams"},
    {"agenda", "print what the board, the timeline and the calendar show for a day"},
    {"add", "add TEXT as the quick-input bar would, through the running Orvelle when there is one"},
    {"sync", "sync the plan both ways with a CalDAV task list; the options connect first"},
};

// A linear search by exact, case-sensitive name. It returns nullptr for a name with no summary.
const char* summaryOf(const char* name)
{
    for (const CommandSummary& entry : kSummaries) {
        if (qstrcmp(entry.name, name) == 0)
            return entry.summary;
    }
    return nullptr;
}

} // namespace

QString cliHelpText()
{
    QString text = QStringLiteral(
        "Usage: orvelle-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
        "Works on Orvelle's data files (plan_events.data, app_settings.data) in the documents\n"
        "folder.\n"
        "\n"
        "Commands:\n");
    for (const CliCommand& command : cliCommands()) {
        // The usage line is indented by two spaces and its summary by six, so each summary sits
        // under its command.
        text += QStringLiteral("  %1 %2\n")
                    .arg(QLatin1String(command.name), QLatin1String(command.usage));
        if (const char* summary = summaryOf(command.name))
            text += QStringLiteral("      %1\n").arg(QLatin1String(summary));
    }
    // The exit codes listed here are the values in cli_exit, so the two must change together.
    text += QStringLiteral(
        "\n"
        "Options:\n"
        "  --documents DIR   the folder of the data files (default: the documents folder)\n"
        "  --now yyyy-MM-ddTHH:mm[:ss]\n"
        "                    the time to work at instead of the current time\n"
        "  --date yyyy-MM-dd the day to show (default: today)\n"
        "  --today yyyy-MM-dd\n"
        "                    the day taken as today (default: the real one)\n"
        "  --base-url URL    the AI endpoint (default: the one set in Orvelle)\n"
        "  --model ID        the AI model\n"
        "  --format FORMAT   the file format: json (default), ics or csv (export only)\n"
        "  --replace         import: make the plan and settings the JSON export's, removing\n"
        "                    every event and setting it does not hold (a restore)\n"
        "  --server URL      the CalDAV server to sync with\n"
        "  --user NAME       the user name on that server (password: the secret store, or\n"
        "                    ORVELLE_SYNC_PASSWORD)\n"
        "  --list NAME       the server's task list to sync (default: Orvelle, made when missing)\n"
        "  --deletions apply|keep-local\n"
        "                    when the server no longer has all or most of the events here, a\n"
        "                    sync stops and deletes nothing; apply deletes them here (they stay\n"
        "                    recoverable in Orvelle's sync dialog), keep-local sends them again\n"
        "  -h, --help        print this help and exit\n"
        "  --version         print the version and exit\n"
        "\n"
        "Exit status: 0 done, 1 the command found a fault, 2 bad arguments, 3 the data is held by\n"
        "a running Orvelle (or by one that does not answer).\n");
    return text;
}

QString cliVersionText()
{
    // The version macro must expand to a string literal, because it is joined to the literals
    // around it at compile time.
    return QStringLiteral("orvelle-cli " ORVELLE_VERSION "\n");
}
