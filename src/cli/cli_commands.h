#pragma once

#include "cli_command.h"

#include <span>

// Every command of orvelle-cli; each lives in its own <name>_command.cpp.

inline std::span<const CliCommand> cliCommands()
{
    static const CliCommand commands[] = {};
    return commands;
}
