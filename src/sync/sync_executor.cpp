#include "sync_executor.h"

#include "caldav_object.h"

namespace {

QUrl urlOf(const QUrl& list, const QString& path)
{
    QUrl url = list;
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

} // namespace

bool SyncExecutor::fail(SyncError error)
{
    m_report.error = std::move(error);
    QString ignored; // the run failed already; what is on disk is consistent either way
    m_state.flush(&ignored);
    return false;
}

bool SyncExecutor::record()
{
    QString failure;
    if (m_state.flush(&failure))
        return true;
    m_report.error = SyncError{
        .problem = SyncProblem::StateWriteFailed, .step = SyncStep::Recording, .detail = failure};
    return false;
}

bool SyncExecutor::execute(const SyncPlan& plan, const QString& token, const QDateTime& now,
                           bool* again)
{
    // The plan first, then the records that describe it: cut off between the two, the next
    // pass finds equal digests and only writes the records.
    if (!plan.localPuts.isEmpty() || !plan.localRemovals.isEmpty()) {
        if (const QString error = m_local.apply(plan.localPuts, plan.localRemovals);
            !error.isEmpty())
            return fail({.problem = SyncProblem::PlanWriteFailed,
                         .step = SyncStep::Recording,
                         .detail = error});
    }
    m_state.noteRemoved(plan.removedHere, now);
    for (auto it = plan.records.cbegin(); it != plan.records.cend(); ++it) {
        if (*it)
            m_state.putRecord(it.key(), **it);
        else
            m_state.removeRecord(it.key());
    }
    const QHash<QString, SyncRecord> stored = m_state.records();
    for (const SyncWrite& write : plan.writes) {
        if (write.kind == SyncWrite::Kind::Delete)
            continue;
        // What is agreed stays; what is sent waits for the server's word.
        SyncRecord pending = stored.value(write.id);
        pending.href = write.record.href;
        pending.extras = write.record.extras;
        pending.pending = write.record.pending;
        m_state.putRecord(write.id, pending);
    }
    m_state.setSyncToken(token);
    m_report.received += plan.received;
    m_report.removed += plan.removed;
    m_report.conflicts += plan.conflicts;
    if (!record())
        return false;

    int unrecorded = 0;
    for (const SyncWrite& write : plan.writes) {
        if (!send(write, again))
            return false;
        if (++unrecorded == kFlushEvery) {
            unrecorded = 0;
            if (!record())
                return false;
        }
    }
    return record();
}

bool SyncExecutor::send(const SyncWrite& write, bool* again)
{
    const QUrl url = urlOf(m_list, write.record.href);
    DavResponse response;
    if (write.kind == SyncWrite::Kind::Delete) {
        response = m_client.send({"DELETE", url, {}, {{"If-Match", write.record.etag}}});
    } else {
        ical::IcalError fault;
        const auto body = caldav_object::write(*write.event, {write.record.extras},
                                               QDateTime::currentDateTimeUtc(), &fault);
        if (!body) {
            m_report.skipped.append({SyncSkip::Why::Unwritable, write.title, fault});
            return true;
        }
        const auto condition =
            write.kind == SyncWrite::Kind::Create
                ? std::pair<QByteArray, QByteArray>("If-None-Match", "*")
                : std::pair<QByteArray, QByteArray>("If-Match", write.record.etag);
        response = m_client.send({"PUT", url, *body, {condition}});
    }
    const DavOutcome outcome = DavClient::outcomeOf(response);
    if (outcome == DavOutcome::Conflict) {
        // Changed (or created) on the server since it was listed: compare anew from a full
        // listing, which also finds a resource created under our name.
        m_state.setSyncToken({});
        *again = true;
        return true;
    }
    if (write.kind == SyncWrite::Kind::Delete &&
        (outcome == DavOutcome::Done || outcome == DavOutcome::Gone)) {
        m_state.removeRecord(write.id);
        ++m_report.deleted;
        return true;
    }
    if (outcome == DavOutcome::Done) {
        SyncRecord agreed = write.record;
        agreed.etag = response.etag;
        agreed.digest = std::exchange(agreed.pending, {});
        m_state.putRecord(write.id, agreed);
        ++(write.kind == SyncWrite::Kind::Create ? m_report.created : m_report.updated);
        return true;
    }
    if (outcome == DavOutcome::Stop) {
        // Offline, refused, moved or failing: the rest would fail alike, so stop until next time.
        SyncError error = DavClient::errorOf(response, SyncStep::Sending);
        error.subject = write.title;
        return fail(error);
    }
    // Refused (or gone under a PUT): tried again by the next sync.
    m_report.skipped.append({SyncSkip::Why::Refused, write.title, {}, response.status});
    return true;
}
