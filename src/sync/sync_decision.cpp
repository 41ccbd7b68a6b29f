/*
 * Maps one event's two sides onto a SyncAction following the table in the header: the server side
 * is checked first, and local changes decide only when the server reports the event unchanged.
 */
#include "sync_decision.h"

SyncAction decideSync(const SyncSides& s)
{
    const bool here = s.hereDigest.has_value();
    // A missing event here never counts as changed here. With hereDigest empty and agreedDigest
    // set, changedHere is false, so Unchanged there leads to Delete.
    const bool changedHere = here && s.hereDigest != s.agreedDigest;
    const bool agreed = s.agreedDigest.has_value();
    switch (s.there) {
    case SyncSides::There::Changed:
        if (here && *s.hereDigest == s.thereDigest)
            return SyncAction::Agree;
        return changedHere ? SyncAction::TakeKeepOurs : SyncAction::Take;
    case SyncSides::There::Unreadable:
        if (changedHere)
            return SyncAction::MoveOursAside;
        return here || !s.hasRecord ? SyncAction::Nothing : SyncAction::Forget;
    case SyncSides::There::Gone:
        if (changedHere)
            return SyncAction::Create;
        if (here)
            return SyncAction::RemoveHere;
        return s.hasRecord ? SyncAction::Forget : SyncAction::Nothing;
    case SyncSides::There::Unchanged:
        break;
    }
    if (!here)
        return agreed ? SyncAction::Delete
                      : (s.hasRecord ? SyncAction::Forget : SyncAction::Nothing);
    if (!changedHere)
        return SyncAction::Nothing;
    return agreed ? SyncAction::Update : SyncAction::Create;
}
