/*
 * Builds one pass's SyncPlan. planSync gathers every id known to the records, the plan or the
 * server listing, digests each local event, and hands each id to a Planner. The Planner works out
 * the server side, asks decideSync for an action, and appends local puts and removals, record
 * changes and server writes to the same SyncPlan. Before deciding, a record whose earlier pending
 * write the server now holds is promoted to agreed. In a conflict, our side is kept as a new event
 * with a fresh id and a new resource.
 */
#include "sync_plan.h"

#include "caldav_object.h"
#include "sync_decision.h"

namespace {

// Every field is copied except the id, which is new, and the title, which gets the suffix. The
// copy therefore gets its own href and never collides with the original.
PlanEvent conflictCopy(const PlanEvent& e)
{
    return PlanEvent({.id = PlanEvent::newId(),
                      .title = conflictCopyTitle(e.title()),
                      .startTime = e.startTime(),
                      .endTime = e.endTime(),
                      .location = e.location(),
                      .isImportant = e.isImportant(),
                      .isUrgent = e.isUrgent(),
                      .isCompleted = e.isCompleted(),
                      .sortOrder = e.sortOrder(),
                      .isHabit = e.isHabit(),
                      .streakDates = e.streakDates(),
                      .habitExceptions = e.habitExceptions(),
                      .isCountdown = e.isCountdown(),
                      .deadline = e.deadline()});
}

// The record as agreed: a write whose content the server holds arrived, though the run that
// sent it may not have recorded so.
std::optional<SyncRecord> agreedRecord(std::optional<SyncRecord> record, const ServerItem* theirs)
{
    // Only a nonempty pending digest equal to the server's counts. Pending D1 with server digest
    // D1 and etag E2 gives digest D1, etag E2 and no pending; a server digest D0 leaves the record
    // as stored.
    if (record && theirs && !record->pending.isEmpty() && record->pending == theirs->digest) {
        record->digest = theirs->digest;
        record->etag = theirs->etag;
        record->pending.clear();
    }
    return record;
}

class Planner
{
public:
    Planner(const ServerView& server, const QString& listPath, SyncPlan& plan)
        : m_server(server)
        , m_listPath(listPath)
        , m_plan(plan)
    {}

    void plan(const QString& id, const std::optional<SyncRecord>& stored,
              const std::optional<PlanEvent>& here, const std::optional<QByteArray>& hereDigest,
              ServerDeletions deletions)
    {
        const auto theirsIt = m_server.byId.constFind(id);
        // theirs points into m_server.byId, so the ServerView must outlive this call.
        const ServerItem* theirs = theirsIt == m_server.byId.cend() ? nullptr : &*theirsIt;
        const std::optional<SyncRecord> record = agreedRecord(stored, theirs);
        SyncSides sides{.hasRecord = record.has_value(), .hereDigest = hereDigest};
        if (record && record->isAgreed())
            sides.agreedDigest = record->digest;
        // The server side is Unchanged only when an agreed record matches both digest and etag; a
        // new etag over identical content still counts as Changed.
        if (theirs && !(record && record->isAgreed() && record->digest == theirs->digest &&
                        record->etag == theirs->etag)) {
            sides.there = SyncSides::There::Changed;
            sides.thereDigest = theirs->digest;
        } else if (!theirs && record && m_server.answered.contains(record->href)) {
            sides.there = SyncSides::There::Unreadable;
        } else if (!theirs && record && m_server.removed.contains(record->href)) {
            sides.there = SyncSides::There::Gone;
        }
        // A promoted record is stored here only when the server side is Unchanged; otherwise it
        // only feeds the decision below.
        if (record != stored && sides.there == SyncSides::There::Unchanged)
            m_plan.records.insert(id, record); // the write of an earlier run arrived

        switch (decideSync(sides)) {
        case SyncAction::Nothing:
            break;
        case SyncAction::Agree:
            m_plan.records.insert(id, agreedWith(*theirs));
            break;
        case SyncAction::TakeKeepOurs:
            // Our side becomes a copy first, then the server's version is taken exactly as for
            // Take.
            keepAsCopy(*here);
            [[fallthrough]];
        case SyncAction::Take:
            m_plan.localPuts << theirs->item.event;
            m_plan.records.insert(id, agreedWith(*theirs));
            ++m_plan.received;
            break;
        case SyncAction::RemoveHere:
            // The event is sent again at its old href as a Create, and its record stays as it is
            // until the server confirms.
            if (deletions == ServerDeletions::KeepLocal) {
                write(SyncWrite::Kind::Create, *here, *hereDigest, record->href, record->extras);
                break;
            }
            m_plan.localRemovals << id;
            // Kept so the executor can note the removed events with the run's time.
            m_plan.removedHere << *here;
            m_plan.records.insert(id, std::nullopt);
            ++m_plan.removed;
            break;
        case SyncAction::Forget:
            m_plan.records.insert(id, std::nullopt);
            break;
        case SyncAction::MoveOursAside:
            // Our event lives on only as the copy: the original id is removed here and its record
            // forgotten.
            keepAsCopy(*here);
            m_plan.localRemovals << id;
            m_plan.records.insert(id, std::nullopt);
            break;
        case SyncAction::Create:
            write(SyncWrite::Kind::Create, *here, *hereDigest,
                  record ? record->href : caldav_object::hrefFor(m_listPath, id),
                  record ? record->extras : QString());
            break;
        case SyncAction::Update:
            write(SyncWrite::Kind::Update, *here, *hereDigest, record->href, record->extras,
                  record->etag);
            break;
        case SyncAction::Delete:
            // The whole stored record goes along so the executor can send its etag as If-Match.
            m_plan.writes.append({SyncWrite::Kind::Delete, id, {}, *record, std::nullopt});
            break;
        }
    }

private:
    static SyncRecord agreedWith(const ServerItem& theirs)
    {
        // Pending is left empty: the server's digest and etag are what both sides now hold.
        return {theirs.path, theirs.etag, theirs.digest, theirs.item.extras.text, {}};
    }

    void write(SyncWrite::Kind kind, const PlanEvent& event, const QByteArray& digest,
               const QString& href, const QString& extras, const QByteArray& etag = {})
    {
        m_plan.writes.append(
            {kind, event.id(), event.title(), {href, etag, {}, extras, digest}, event});
    }

    // Our side of a conflict: a new event here and a new resource there.
    void keepAsCopy(const PlanEvent& ours)
    {
        const PlanEvent copy = conflictCopy(ours);
        ical::IcalError fault;
        m_plan.localPuts << copy;
        // If the copy cannot be digested, its pending digest is empty, but it is still put here
        // and sent.
        write(SyncWrite::Kind::Create, copy,
              caldav_object::digest(copy, &fault).value_or(QByteArray()),
              caldav_object::hrefFor(m_listPath, copy.id()), {});
        ++m_plan.conflicts;
    }

    const ServerView& m_server;
    const QString& m_listPath;
    SyncPlan& m_plan;
};

} // namespace

QString conflictCopyTitle(const QString& title)
{
    // The fixed suffix follows the title with nothing in between.
    return title + QStringLiteral("（冲突副本）");
}

bool deletionsNeedConsent(int removals, int synced)
{
    // For example: 1 removal never asks; 3 of 3 asks; 6 of 10 asks since 12 > 10; 5 of 10 does
    // not; 5 of 8 does not, since 8 is under the floor.
    if (removals < 2)
        return false; // one deletion is what another device does every day
    return removals >= synced || (synced >= kManyDeletionsFloor && removals * 2 > synced);
}

SyncPlan planSync(const QHash<QString, SyncRecord>& records, const QList<PlanEvent>& plan,
                  const ServerView& server, const QString& listPath, ServerDeletions deletions,
                  QList<SyncSkip>* skipped)
{
    // Events sharing an id collapse into one here; the last one inserted wins.
    QHash<QString, PlanEvent> local;
    for (const PlanEvent& event : plan)
        local.insert(event.id(), event);
    // The set makes the ids a union of all three sides, so each id is planned once, in no set
    // order.
    QSet<QString> ids;
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        ids.insert(it.key());
    for (auto it = local.cbegin(); it != local.cend(); ++it)
        ids.insert(it.key());
    for (auto it = server.byId.cbegin(); it != server.byId.cend(); ++it)
        ids.insert(it.key());

    SyncPlan result;
    Planner planner(server, listPath, result);
    for (const QString& id : std::as_const(ids)) {
        const auto recordIt = records.constFind(id);
        const std::optional<SyncRecord> record =
            recordIt == records.cend() ? std::nullopt : std::optional(*recordIt);
        const auto localIt = local.constFind(id);
        const std::optional<PlanEvent> here =
            localIt == local.cend() ? std::nullopt : std::optional(*localIt);
        std::optional<QByteArray> hereDigest;
        if (here) {
            ical::IcalError fault;
            hereDigest = caldav_object::digest(*here, &fault);
            // An event that cannot be digested is left out of this pass entirely: its record and
            // its server resource are left as they are.
            if (!hereDigest) {
                skipped->append({SyncSkip::Why::Unwritable, here->title(), fault});
                continue;
            }
            // Counts local events that have an agreed stored record, for the deletionsNeedConsent
            // check.
            if (record && record->isAgreed())
                ++result.synced;
        }
        planner.plan(id, record, here, hereDigest, deletions);
    }
    return result;
}
