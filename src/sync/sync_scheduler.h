#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// When the app syncs: once started (after the first frame), a few seconds after local changes
// (coalesced), every 15 minutes, and at once on request; failures are retried after 1, 2, 4 …
// up to 15 minutes. Never two runs at once: what is asked during a run waits for its end. With
// sync off no timer runs and nothing is asked for.
//
// The clock and the one timer are seams, so tests drive time by hand.
class SyncScheduler
{
public:
    using Clock = std::function<qint64()>;              // milliseconds, never going back
    using ArmTimer = std::function<void(qint64 delay)>; // a delay of -1 stops the timer
    using StartRun = std::function<void()>;             // finished() must follow

    static constexpr qint64 kChangeDelay = 5 * 1000;
    static constexpr qint64 kInterval = 15 * 60 * 1000;
    static constexpr qint64 kFirstRetry = 60 * 1000;
    static constexpr qint64 kLongestRetry = kInterval;

    SyncScheduler(Clock now, ArmTimer arm, StartRun startRun);

    // The first run, once the window shows; nothing runs before.
    void start();
    void setEnabled(bool enabled);
    void localChanged();
    void runNow();
    void finished(bool success);
    // The timer fired.
    void wake();

    bool isEnabled() const { return m_enabled; }
    bool isRunning() const { return m_running; }
    // How long a failure waits now for its retry.
    qint64 retryDelay() const { return m_retryDelay; }

private:
    void decide();
    std::optional<qint64> nextDue() const;

    Clock m_now;
    ArmTimer m_arm;
    StartRun m_startRun;
    bool m_started = false;
    bool m_enabled = false;
    bool m_running = false;
    bool m_wantedNow = false;
    std::optional<qint64> m_changeDue;
    std::optional<qint64> m_retryDue;
    std::optional<qint64> m_regularDue;
    qint64 m_retryDelay = kFirstRetry;
};
