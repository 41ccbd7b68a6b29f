/*
 * Entry point of the command-line tool: main takes the first argument as a command name and hands
 * the remaining arguments, with the shared CliIo streams, to that command's run function. --help,
 * -h and --version are answered before any lookup. A missing or unknown name prints every command
 * name and returns the usage exit code. The two helpers give commands one format for usage errors
 * and store-open errors.
 */
#include "boxstore/box_store.h"
#include "cli_command.h"
#include "cli_commands.h"
#include "cli_help.h"
#include "models/local_zone.h"

#include <QCoreApplication>

#include <cstdio>

// Prints the message together with the command's usage line to stderr; callers return the result
// directly as their exit code.
int cliUsageError(CliIo& io, const CliCommand& command, const QString& message)
{
    io.err << "orvelle-cli: " << message << " (usage: orvelle-cli " << command.name << ' '
           << command.usage << ")\n";
    return cli_exit::usage;
}

int cliOpenError(CliIo& io, const box::OpenError& error)
{
    io.err << "orvelle-cli: " << error.message << '\n';
    // Only a Locked error gets the extra hint and the distinct locked exit code; every other open
    // failure ends as failed.
    if (error.kind != box::OpenError::Kind::Locked)
        return cli_exit::failed;
    io.err << "orvelle-cli: Orvelle is running and holds its data; close it and try again\n";
    return cli_exit::locked;
}

int main(int argc, char** argv)
{
    localzone::pinSystemZone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvelle"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliIo io{out, err};

    // mid(1) drops the program name, and takeFirst then leaves only the command's own arguments in
    // args.
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString name = args.isEmpty() ? QString() : args.takeFirst();
    if (name == u"--help" || name == u"-h" || name == u"--version") {
        out << (name == u"--version" ? cliVersionText() : cliHelpText());
        return cli_exit::ok;
    }
    for (const CliCommand& command : cliCommands()) {
        // The comparison is exact and case-sensitive, so "Parse" does not select "parse".
        if (name == QLatin1String(command.name))
            return command.run(args, io);
    }
    err << "orvelle-cli: "
        << (name.isEmpty() ? QStringLiteral("missing command")
                           : QStringLiteral("unknown command ") + name)
        << "; commands:";
    for (const CliCommand& command : cliCommands())
        err << ' ' << command.name;
    err << '\n';
    return cli_exit::usage;
}
