#pragma once

#include "dav_client.h"
#include "sync_local.h"
#include "sync_plan.h"
#include "sync_state.h"

#include <QDateTime>

// Carries out one pass's plan: the plan's changes first, then the records that describe them
// and the pending digests of the writes, then each write to the server, recording its outcome.
class SyncExecutor
{
public:
    // Outcomes of writes recorded per flush of the state; the pending digests cover the rest.
    static constexpr int kFlushEvery = 32;

    SyncExecutor(DavClient& client, SyncState& state, SyncLocal& local, const QUrl& list,
                 SyncReport& report)
        : m_client(client)
        , m_state(state)
        , m_local(local)
        , m_list(list)
        , m_report(report)
    {}

    // False with report.error set when the run must stop; *again when a write met a change on
    // the server, so the next pass must compare anew.
    bool execute(const SyncPlan& plan, const QString& token, const QDateTime& now, bool* again);

private:
    bool send(const SyncWrite& write, bool* again);
    bool record();
    bool fail(SyncError error);

    DavClient& m_client;
    SyncState& m_state;
    SyncLocal& m_local;
    QUrl m_list;
    SyncReport& m_report;
};
