#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What `orvelle` was asked to do on its command line. Read before the application object exists,
// so --help and --version work without a display.
struct AppCommandLine
{
    enum class Action
    {
        Run,
        PrintHelp,
        PrintVersion,
        Fail // error says why
    };
    Action action = Action::Run;
    bool quickAdd = false; // show the window with the quick-input bar focused
    bool hidden = false;   // start in the tray only, window hidden (the login start)
    QString error;
};

// The arguments after the program name. Qt's own single-dash options (-platform NAME, -style
// NAME, -reverse, …) are left to Qt, each with the value that follows it.
AppCommandLine parseAppCommandLine(const QStringList& arguments);
AppCommandLine parseAppCommandLine(int argc, char** argv);

// Prints the help, the version or the error, and gives the exit code; nothing for Action::Run.
std::optional<int> answerWithoutRunning(const AppCommandLine& commandLine);

// What this start asks an Orvelle already running: "show", "quick-add", or for the login start
// only "ping" (is one running?), which leaves its window as it is.
QString instanceRequest(const AppCommandLine& commandLine);

QString appHelpText();
QString appVersionText();
