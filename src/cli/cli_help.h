#pragma once

#include <QString>

// What `orvelle-cli --help` and `orvelle-cli --version` print.
QString cliHelpText();
QString cliVersionText();
