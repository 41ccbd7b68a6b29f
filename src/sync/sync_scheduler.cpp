#include "sync_scheduler.h"

#include <algorithm>

SyncScheduler::SyncScheduler(Clock now, ArmTimer arm, StartRun startRun)
    : m_now(std::move(now))
    , m_arm(std::move(arm))
    , m_startRun(std::move(startRun))
{}

void SyncScheduler::start()
{
    m_started = true;
    m_wantedNow = true;
    decide();
}

void SyncScheduler::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Turned on: a first run at once; turned off: nothing waits any more.
    m_wantedNow = enabled;
    m_changeDue.reset();
    m_retryDue.reset();
    m_regularDue.reset();
    m_retryDelay = kFirstRetry;
    decide();
}

void SyncScheduler::localChanged()
{
    if (m_enabled && !m_changeDue)
        m_changeDue = m_now() + kChangeDelay;
    decide();
}

void SyncScheduler::runNow()
{
    m_wantedNow = m_enabled;
    decide();
}

void SyncScheduler::finished(bool success)
{
    m_running = false;
    const qint64 now = m_now();
    if (success) {
        m_retryDue.reset();
        m_retryDelay = kFirstRetry;
    } else {
        m_retryDue = now + m_retryDelay;
        m_retryDelay = std::min(m_retryDelay * 2, kLongestRetry);
    }
    m_regularDue = now + kInterval;
    decide();
}

void SyncScheduler::wake()
{
    decide();
}

std::optional<qint64> SyncScheduler::nextDue() const
{
    if (m_wantedNow)
        return m_now();
    std::optional<qint64> due;
    for (const auto& candidate : {m_changeDue, m_retryDue, m_regularDue}) {
        if (candidate && (!due || *candidate < *due))
            due = candidate;
    }
    return due;
}

// Starts a run when one is due, else sets the timer for the next; a run's end decides again.
void SyncScheduler::decide()
{
    const std::optional<qint64> due = m_started && m_enabled ? nextDue() : std::nullopt;
    if (m_running || !due) {
        m_arm(-1);
        return;
    }
    const qint64 now = m_now();
    if (*due > now) {
        m_arm(*due - now);
        return;
    }
    m_arm(-1);
    m_running = true;
    // The run takes every change made so far.
    m_wantedNow = false;
    m_changeDue.reset();
    m_retryDue.reset();
    m_startRun();
}
