#pragma once

#include "dav_transport.h"
#include "sync_local.h"
#include "sync_plan.h"
#include "sync_report.h"
#include "sync_state.h"

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <functional>

struct SyncOptions
{
    // What to do when the server no longer lists many of the events here.
    ServerDeletions serverDeletions = ServerDeletions::Ask;
    // A run stops at its first request after this long (each request has a deadline of its
    // own); what it did so far is recorded.
    std::chrono::milliseconds runBound = std::chrono::minutes(20);
    std::function<QDateTime()> now;         // when events were removed; the system clock if empty
    const std::atomic_bool* stop = nullptr; // set when the run must end at its next request
};

// Two-way sync of the plan with the task list of the settings, in passes: list what changed on
// each side (ServerViewReader, and the plan against the records), decide per event
// (decideSync), then carry the decisions out (SyncExecutor). A 412 — the server changed under
// a write — starts another pass from a full listing, at most kMaxPasses in one run.
//
// Every record is written only after the server or the plan box confirmed what it describes,
// and each write's digest is recorded as pending before it is sent, so a run cut off anywhere
// ends in the same state on the next run, with nothing sent twice and no copies made.
class SyncEngine
{
public:
    static constexpr int kMaxPasses = 3;

    SyncEngine(DavTransport& transport, SyncState& state, SyncLocal& local,
               SyncOptions options = {});

    SyncReport run();

private:
    DavTransport& m_transport;
    SyncState& m_state;
    SyncLocal& m_local;
    SyncOptions m_options;
};
