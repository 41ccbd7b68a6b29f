#pragma once

#include "dav_client.h"
#include "sync_local.h"
#include "sync_state.h"

#include <QStringList>

// What one sync did, for the status line and the command line.
struct SyncReport
{
    int created = 0; // sent: new on the server
    int updated = 0;
    int deleted = 0;
    int received = 0; // taken from the server: new or changed here
    int removed = 0;  // deleted here because the server deleted them
    int conflicts = 0;
    QStringList skipped; // events or resources that could not be synced, with the reason
    QString error;       // why the sync stopped; empty when it completed

    bool isSuccess() const { return error.isEmpty(); }
};

// Two-way sync of the plan with the task list of the settings.
//
// Server changes come from a sync-collection report since the stored token (a full listing of
// ETags when the server has no such report or the token expired); local changes from comparing
// each event's digest with its record. Per event, since the last sync:
//
//   here \ server   unchanged        changed                      deleted
//   unchanged       —                take the server's            delete here
//   changed         PUT If-Match     conflict: server's in place,  PUT again (the edit wins)
//                                    ours as a "（冲突副本）" copy
//   deleted         DELETE If-Match  take the server's (edit wins) forget the record
//   new             PUT If-None-Match: *
//
// Both sides changed to the same content is no conflict. Each record is written only after
// the server or the plan box confirmed the write it describes, and the comparison by digest
// makes a sync cut off anywhere end in the same state on the next run, with nothing sent twice.
class SyncEngine
{
public:
    // Resources read per calendar-multiget report.
    static constexpr int kMultigetBatch = 200;

    SyncEngine(DavClient& client, SyncState& state, SyncLocal& local)
        : m_client(client)
        , m_state(state)
        , m_local(local)
    {}

    SyncReport run();

private:
    DavClient& m_client;
    SyncState& m_state;
    SyncLocal& m_local;
};
