#pragma once

#include <QStringList>
#include <QTextStream>

// Exit codes shared by every command.
namespace cli_exit {
inline constexpr int ok = 0;
inline constexpr int failed = 1; // the command ran and found a fault (a damaged box, …)
inline constexpr int usage = 2;  // bad arguments
inline constexpr int locked = 3; // the app holds the box lock
} // namespace cli_exit

// Streams of the running command; both UTF-8.
struct CliIo
{
    QTextStream& out;
    QTextStream& err;
};

struct CliCommand
{
    const char* name;
    const char* usage; // arguments after the command name
    int (*run)(const QStringList& args, CliIo& io);
};

namespace box {
struct OpenError;
}

// Prints "orvelle-cli: <message>" and the command's usage line, and returns the usage exit code.
int cliUsageError(CliIo& io, const CliCommand& command, const QString& message);
// Prints why the data could not be opened for writing (and what to do when the app holds it),
// and returns the matching exit code.
int cliOpenError(CliIo& io, const box::OpenError& error);
