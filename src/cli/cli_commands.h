/*
 * Declares each command's entry point and the table that pairs command names with their usage
 * lines and runners. cliCommand looks a name up in that table.
 */
#pragma once

#include "cli_command.h"

#include <span>

// Every command of orvelle-cli; each lives in its own <name>_command.cpp.
int runExport(const QStringList& args, CliIo& io);
int runImport(const QStringList& args, CliIo& io);
int runCheck(const QStringList& args, CliIo& io);
int runParse(const QStringList& args, CliIo& io);
int runReminders(const QStringList& args, CliIo& io);
int runAsk(const QStringList& args, CliIo& io);
int runAgenda(const QStringList& args, CliIo& io);
int runAdd(const QStringList& args, CliIo& io);
int runSync(const QStringList& args, CliIo& io);

inline std::span<const CliCommand> cliCommands()
{
    // The help text lists commands in this table's order.
    static const CliCommand commands[] = {
        {"export", "[--documents DIR] [--format json|ics|csv]", runExport},
        {"import", "FILE|- [--documents DIR] [--format json|ics] [--replace]", runImport},
        {"check", "[--documents DIR]", runCheck},
        {"parse", "[--now yyyy-MM-ddTHH:mm[:ss]] TEXT", runParse},
        {"reminders", "[--documents DIR] [--now yyyy-MM-ddTHH:mm[:ss]]", runReminders},
        {"ask", "[--base-url URL] [--model ID] PROMPT", runAsk},
        {"agenda", "[--documents DIR] [--date yyyy-MM-dd] [--today yyyy-MM-dd]", runAgenda},
        {"add", "[--documents DIR] TEXT", runAdd},
        {"sync",
         "[--documents DIR] [--server URL --user NAME [--list NAME]] [--deletions apply|keep-local]",
         runSync},
    };
    return commands;
}

// The table entry of a command, for its usage line.
inline const CliCommand& cliCommand(const char* name)
{
    for (const CliCommand& command : cliCommands()) {
        // Names are compared as C strings with qstrcmp, so the lookup is exact and case-sensitive.
        if (qstrcmp(command.name, name) == 0)
            return command;
    }
    // A name missing from the table has no entry to return, so every caller must pass one of the
    // names above.
    Q_UNREACHABLE();
}
