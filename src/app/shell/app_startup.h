#pragma once

struct AppCommandLine;

// Start-up of the app: opens the data, initialises reminders and shows the root view.
int runOrvelle(int argc, char** argv, const AppCommandLine& commandLine);
