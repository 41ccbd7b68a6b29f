/*
 * Times start-up with one process-wide timer that begin() starts. mark() logs only when the
 * category's debug output is on and the timer has been started, in lines such as "   153.2 ms
 * first frame".
 */
#include "startup_trace.h"

#include <QElapsedTimer>

Q_LOGGING_CATEGORY(lcStartup, "orvelle.startup", QtInfoMsg)

namespace {
QElapsedTimer& sinceMain()
{
    static QElapsedTimer timer;
    return timer;
}
} // namespace

void startuptrace::begin()
{
    sinceMain().start();
}

void startuptrace::mark(const char* step)
{
    if (lcStartup().isDebugEnabled() && sinceMain().isValid())
        qCDebug(lcStartup, "%8.1f ms  %s", sinceMain().nsecsElapsed() / 1e6, step);
}
