/*
 * Turns the arguments after the program name into an AppCommandLine and decides from it whether to
 * run at all. Parsing stops at the first --help, -h or --version. It fails on an unknown long
 * option, a stray word, or --quick-add together with --hidden. Single-dash words go to Qt, and
 * each may take one following word that does not start with a dash as its value.
 * answerWithoutRunning turns a non-run action into output and an exit code of 0, 1 or 2.
 * instanceRequest turns the two flags into the message for an instance that is already running.
 */
#include "command_line.h"

#include <cstdio>

namespace {

// A lone "-" fails the size check, so it is reported as an unexpected argument rather than passed
// to Qt.
bool isQtOption(const QString& argument)
{
    return argument.size() > 1 && argument.startsWith(u'-') && !argument.startsWith(u"--");
}

AppCommandLine failure(const QString& error)
{
    AppCommandLine commandLine;
    commandLine.action = AppCommandLine::Action::Fail;
    commandLine.error = error;
    return commandLine;
}

} // namespace

AppCommandLine parseAppCommandLine(const QStringList& arguments)
{
    AppCommandLine commandLine;
    bool afterQtOption = false;
    for (const QString& argument : arguments) {
        // Only the one word right after a Qt option can be its value: afterQtOption is cleared on
        // every pass. For example, in "-platform offscreen", "offscreen" is skipped, but in
        // "-platform a b", "b" fails.
        const bool qtValue = afterQtOption && !argument.startsWith(u'-');
        afterQtOption = false;
        // Help and version return at once, so later words are never checked: "--help --bogus"
        // still prints the help.
        if (argument == u"--help" || argument == u"-h") {
            commandLine.action = AppCommandLine::Action::PrintHelp;
            return commandLine;
        }
        if (argument == u"--version") {
            commandLine.action = AppCommandLine::Action::PrintVersion;
            return commandLine;
        }
        if (argument == u"--quick-add")
            commandLine.quickAdd = true;
        else if (argument == u"--hidden")
            commandLine.hidden = true;
        else if (isQtOption(argument))
            afterQtOption = true;
        else if (argument.startsWith(u"--"))
            return failure(QStringLiteral("unknown option ") + argument);
        else if (!qtValue)
            return failure(QStringLiteral("unexpected argument ") + argument);
    }
    // The conflict is checked only after the loop, so the order of the two flags does not matter.
    if (commandLine.quickAdd && commandLine.hidden)
        return failure(QStringLiteral("--quick-add and --hidden cannot be combined"));
    return commandLine;
}

AppCommandLine parseAppCommandLine(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 so the program name is not parsed as an argument.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parseAppCommandLine(arguments);
}

std::optional<int> answerWithoutRunning(const AppCommandLine& commandLine)
{
    const auto print = [](const QString& text) {
        // Gives exit code 0, or 1 when fputs reports an error by returning a negative value.
        return std::fputs(text.toLocal8Bit().constData(), stdout) < 0 ? 1 : 0;
    };
    switch (commandLine.action) {
    case AppCommandLine::Action::PrintHelp:
        return print(appHelpText());
    case AppCommandLine::Action::PrintVersion:
        return print(appVersionText());
    case AppCommandLine::Action::Fail:
        std::fprintf(stderr, "orvelle: %s (see orvelle --help)\n",
                     commandLine.error.toLocal8Bit().constData());
        // A usage error exits with 2, unlike a failed print, which exits with 1.
        return 2;
    case AppCommandLine::Action::Run:
        break;
    }
    return std::nullopt;
}

QString instanceRequest(const AppCommandLine& commandLine)
{
    // hidden is tested first, so it decides the request even if quickAdd is also set on a
    // hand-built value.
    if (commandLine.hidden)
        return QStringLiteral("ping");
    return commandLine.quickAdd ? QStringLiteral("quick-add") : QStringLiteral("show");
}

QString appHelpText()
{
    return QStringLiteral(
        "Usage: orvelle [--quick-add | --hidden]\n"
        "Orvelle, a desktop time planner: tasks on a four-quadrant board, daily habits and\n"
        "countdowns. A second start brings the running window forward.\n"
        "\n"
        "Options:\n"
        "  --quick-add   show the window with the quick-input bar focused (through the running\n"
        "                Orvelle; starts it when none runs)\n"
        "  --hidden      start in the system tray with the window hidden, so reminders fire\n"
        "                (the start at login); does nothing when Orvelle already runs\n"
        "  -h, --help    print this help and exit\n"
        "  --version     print the version and exit\n"
        "\n"
        "Qt's own options, such as -platform NAME, are passed on to Qt.\n");
}

QString appVersionText()
{
    return QStringLiteral("orvelle " ORVELLE_VERSION "\n");
}
