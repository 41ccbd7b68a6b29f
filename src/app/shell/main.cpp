/*
 * Starts the start-up clock, then answers help, version or a bad command line before any Qt
 * application exists, and only then pins the time zone and runs the app.
 */
#include "app_startup.h"
#include "command_line.h"
#include "models/local_zone.h"
#include "startup_trace.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(OrvellePlugin)

int main(int argc, char** argv)
{
    startuptrace::begin();
    const AppCommandLine commandLine = parseAppCommandLine(argc, argv);
    if (const auto exitCode = answerWithoutRunning(commandLine))
        return *exitCode;
    localzone::pinSystemZone();
    return runOrvelle(argc, argv, commandLine);
}
