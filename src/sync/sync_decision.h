#pragma once

#include <QByteArray>

#include <optional>

// What one event looks like on each side since the last agreement. Digests compare content.
struct SyncSides
{
    enum class There
    {
        Unchanged,  // not listed as changed, or listed with the agreed ETag
        Changed,    // a version Orvelle can read, with thereDigest
        Unreadable, // the event's resource came back in a form Orvelle cannot take
        Gone,       // the event's resource is no longer listed
    };

    // The content last agreed on; nothing when never agreed (new, or a write not confirmed).
    std::optional<QByteArray> agreedDigest;
    bool hasRecord = false;
    std::optional<QByteArray> hereDigest; // nothing: not in the plan here
    There there = There::Unchanged;
    QByteArray thereDigest;
};

enum class SyncAction
{
    Nothing,
    Agree,        // both hold the same: record the server's version
    Take,         // the server's version replaces ours
    TakeKeepOurs, // conflict: the server's version in place, ours as a new "（冲突副本）" task
    RemoveHere,   // deleted there
    Forget,       // forget the record, nothing else
    MoveOursAside, // ours becomes a new "（冲突副本）" task; the event returns once readable there
    Create,        // PUT If-None-Match: *
    Update,        // PUT If-Match
    Delete,        // DELETE If-Match
};

// The conflict table of a two-way sync, for one event:
//
//   here \ there   unchanged   changed          unreadable      gone
//   unchanged      —           Take             —               RemoveHere
//   changed        Update      TakeKeepOurs     MoveOursAside   Create (the edit wins)
//   deleted        Delete      Take (edit wins)  Forget          Forget
//   new            Create      TakeKeepOurs     —               —
//
// Both sides holding the same content is Agree, whatever else changed.
SyncAction decideSync(const SyncSides& sides);
