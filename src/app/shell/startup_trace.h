#pragma once

#include <QLoggingCategory>

// Where start-up spends its time: each step's end in milliseconds since main() began, under
// "orvelle.startup" (off by default; QT_LOGGING_RULES="orvelle.startup.debug=true" turns it on).
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace startuptrace {
// Starts the clock; the first call in main().
void begin();
// Logs that `step` has just finished.
void mark(const char* step);
} // namespace startuptrace
