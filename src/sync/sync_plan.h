#pragma once

#include "sync_report.h"
#include "sync_server_view.h"

#include <QHash>
#include <QList>

#include <optional>

// What to do with events the server no longer lists, when a run would delete many of them here
// (deletionsNeedConsent).
enum class ServerDeletions
{
    Ask,       // stop and delete nothing
    Apply,     // delete them here (they stay recoverable)
    KeepLocal, // send them to the server again
};

// One write to the server, and the record it leaves once confirmed.
struct SyncWrite
{
    enum class Kind
    {
        Create,
        Update,
        Delete,
    };
    Kind kind = Kind::Create;
    QString id;
    QString title;
    SyncRecord record; // href and extras; pending holds the digest being sent
    std::optional<PlanEvent> event;
};

// Everything one pass does: the plan's writes first, then the records, then the server's.
struct SyncPlan
{
    QList<PlanEvent> localPuts;
    QStringList localRemovals;
    QList<PlanEvent> removedHere;                      // kept, recoverable
    QHash<QString, std::optional<SyncRecord>> records; // nothing: forget the record
    QList<SyncWrite> writes;
    int received = 0;
    int removed = 0;
    int conflicts = 0;
    int synced = 0; // events here with an agreed record
};

// Turns the two sides of every event into a plan, by decideSync. Events the server no longer
// has are deleted here or sent again as `deletions` says; skipped events go to *skipped.
SyncPlan planSync(const QHash<QString, SyncRecord>& records, const QList<PlanEvent>& plan,
                  const ServerView& server, const QString& listPath, ServerDeletions deletions,
                  QList<SyncSkip>* skipped);

// Whether deleting `removals` of `synced` events here needs the user's word: all of them (two
// or more), or more than half of at least kManyDeletionsFloor.
bool deletionsNeedConsent(int removals, int synced);
constexpr int kManyDeletionsFloor = 10;

// The title a conflict gives our side's copy.
QString conflictCopyTitle(const QString& title);
