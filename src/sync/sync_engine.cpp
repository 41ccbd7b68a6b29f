/*
 * Runs a two-way sync between the local plan and one CalDAV task list. SyncEngine::run repeats a
 * Pass up to three times. Each Pass asks the server what changed, using a sync-collection report
 * or a full ETag listing when that is unavailable. It then fetches changed resources by multiget
 * and compares every event id across stored records, local events and fetched items. It applies
 * the server's side to the plan and records it, then sends local creates, updates and deletes with
 * conditional headers. A 412 on any write clears the token and asks for another pass.
 */
#include "sync_engine.h"

#include "caldav_discovery.h"
#include "caldav_object.h"
#include "dav_xml.h"

#include <QSet>

namespace {

// A pass that keeps meeting 412 answers is repeated at most this many times before run gives up.
constexpr int kMaxPasses = 3;
const QString kConflictSuffix = QStringLiteral("（冲突副本）");

// Server paths compared decoded, since servers percent-encode differently.
QString pathKey(const QUrl& collection, const QString& href)
{
    // Relative hrefs resolve against the list URL, so under a list at /cal/ the hrefs
    // "/cal/a%20b.ics" and "a%20b.ics" both give the key "/cal/a b.ics".
    return collection.resolved(QUrl(href)).path(QUrl::FullyDecoded);
}

// Where an event's iCalendar went wrong, for the list of skipped items.
QString faultPlace(const ical::IcalError& error)
{
    // The fault is written as its enum number.
    return QStringLiteral("iCalendar fault %1 at line %2 %3")
        .arg(int(error.fault))
        .arg(error.line)
        .arg(error.field);
}

// The reverse of pathKey: the decoded path is put back into the list URL, keeping its scheme and
// host, and QUrl encodes it again when asked for the encoded form.
QUrl urlOf(const QUrl& collection, const QString& path)
{
    QUrl url = collection;
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

// Changed maps decoded paths to their ETags, which may be empty when the server sent none; removed
// holds decoded paths.
struct ServerChanges
{
    QHash<QString, QByteArray> changed; // path → ETag
    QSet<QString> removed;
    // Empty after the PROPFIND fallback; run stores it as is, so the next pass starts with a full
    // report.
    QString token; // empty without sync-collection
};

// A fetched resource that read as an event, with the digest used to compare it against the plan.
struct ServerItem
{
    QString path;
    QByteArray etag;
    ical::IcalItem item;
    QByteArray digest;
};

// A server write queued during comparison; it is sent only after the plan and the state have been
// saved.
struct Write
{
    enum class Kind
    {
        Create,
        Update,
        Delete,
    };
    Kind kind;
    QString id;
    // ifMatch is the last agreed ETag for Update and Delete; Create ignores it and sends
    // If-None-Match: * instead.
    SyncRecord record; // the record once the server confirms (href, digest, extras)
    QByteArray ifMatch;
    std::optional<PlanEvent> event;
};

// The copy gets a fresh id and the conflict suffix on its title, and every other field is carried
// over, so it is uploaded as a new resource.
PlanEvent conflictCopy(const PlanEvent& e)
{
    return PlanEvent({.id = PlanEvent::newId(),
                      .title = e.title() + kConflictSuffix,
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

// One comparison round over references to the engine's client, state, plan and report; the list
// URL is read once from the settings at construction.
class Pass
{
public:
    Pass(DavClient& client, SyncState& state, SyncLocal& local, SyncReport& report)
        : m_client(client)
        , m_state(state)
        , m_local(local)
        , m_report(report)
        , m_list(state.settings().listUrl)
    {}

    // False with report.error set when the sync must stop; *again when it should compare anew.
    bool run(bool* again);

private:
    std::optional<ServerChanges> serverChanges(const QHash<QString, SyncRecord>& records);
    std::optional<ServerChanges> listEtags(const QHash<QString, SyncRecord>& records);
    // Reads the resources at paths into byId; answered gets every path that came back with
    // content, readable or not.
    bool fetch(const QStringList& paths, QHash<QString, ServerItem>* byId, QSet<QString>* answered);
    bool send(const Write& write, bool* again);
    // Stores the message and flushes whatever state was already changed. It returns false, so
    // callers can write return fail(...).
    bool fail(const QString& error)
    {
        m_report.error = error;
        QString flushError;
        m_state.flush(&flushError);
        return false;
    }

    DavClient& m_client;
    SyncState& m_state;
    SyncLocal& m_local;
    SyncReport& m_report;
    QUrl m_list;
};

// Fallback when the server offers no sync-collection: a Depth 1 PROPFIND lists every member with
// its ETag. The collection's own entry is skipped by comparing decoded paths. Any recorded href
// absent from the listing counts as removed, and token stays empty.
std::optional<ServerChanges> Pass::listEtags(const QHash<QString, SyncRecord>& records)
{
    const DavResponse response =
        m_client.send("PROPFIND", m_list, dav_xml::propfindEtags(), {{"Depth", "1"}});
    dav_xml::Multistatus answer;
    QString error;
    if (response.status != 207) {
        fail(davFailure(response, QStringLiteral("listing the task list")));
        return std::nullopt;
    }
    if (!dav_xml::parseMultistatus(response.body, &answer, &error)) {
        fail(error);
        return std::nullopt;
    }
    ServerChanges changes;
    const QString self = m_list.path(QUrl::FullyDecoded);
    for (const dav_xml::Resource& r : answer.resources) {
        const QString path = pathKey(m_list, r.href);
        // A member without its own status line keeps the default 200, so only members answered
        // with a non-2xx line are dropped.
        if (path != self && r.status / 100 == 2)
            changes.changed.insert(path, r.etag);
    }
    for (const SyncRecord& record : records) {
        if (!changes.changed.contains(record.href))
            changes.removed.insert(record.href);
    }
    return changes;
}

// Asks with the stored token first. A 4xx other than 401 on a non-empty token is taken as an
// expired token, and the request is retried once with an empty one. Status 0, 401 and any 5xx
// other than 501 stop the pass. Any other answer that is not a parsable 207 carrying a token falls
// back to a full ETag listing.
std::optional<ServerChanges> Pass::serverChanges(const QHash<QString, SyncRecord>& records)
{
    QString token = m_state.syncToken();
    DavResponse response =
        m_client.send("REPORT", m_list, dav_xml::syncCollection(token), {{"Depth", "0"}});
    if (!token.isEmpty() && response.status >= 400 && response.status < 500 &&
        response.status != 401) {
        // The token expired (valid-sync-token): start over with a full report.
        token.clear();
        response =
            m_client.send("REPORT", m_list, dav_xml::syncCollection(token), {{"Depth", "0"}});
    }
    // 501: the server has no such report; compare ETags below.
    const bool serverFailed = response.status >= 500 && response.status != 501;
    if (response.status == 0 || response.status == 401 || serverFailed) {
        fail(davFailure(response, QStringLiteral("asking for the server's changes")));
        return std::nullopt;
    }
    dav_xml::Multistatus answer;
    QString error;
    if (response.status != 207 || !dav_xml::parseMultistatus(response.body, &answer, &error) ||
        answer.syncToken.isEmpty())
        return listEtags(records); // no sync-collection here
    ServerChanges changes;
    changes.token = answer.syncToken;
    const QString self = m_list.path(QUrl::FullyDecoded);
    for (const dav_xml::Resource& r : answer.resources) {
        const QString path = pathKey(m_list, r.href);
        if (path == self)
            continue;
        // In a sync report, a member answered with 404 was removed since the token; every other
        // listed member changed.
        if (r.status == 404)
            changes.removed.insert(path);
        else
            changes.changed.insert(path, r.etag);
    }
    // token is the one actually sent, so after the expiry retry it is empty and this full-listing
    // rule applies too.
    if (token.isEmpty()) {
        // A first report lists every member: what is not listed is gone.
        for (const SyncRecord& record : records) {
            if (!changes.changed.contains(record.href))
                changes.removed.insert(record.href);
        }
    }
    return changes;
}

// Multigets the paths in batches of SyncEngine::kMultigetBatch; if that were 50, then 120 paths
// would go out as requests of 50, 50 and 20.
bool Pass::fetch(const QStringList& paths, QHash<QString, ServerItem>* byId,
                 QSet<QString>* answered)
{
    for (qsizetype from = 0; from < paths.size(); from += SyncEngine::kMultigetBatch) {
        QStringList hrefs;
        for (const QString& path : paths.mid(from, SyncEngine::kMultigetBatch))
            hrefs << urlOf(m_list, path).path(QUrl::FullyEncoded);
        const DavResponse response =
            m_client.send("REPORT", m_list, dav_xml::calendarMultiget(hrefs), {{"Depth", "1"}});
        dav_xml::Multistatus answer;
        QString error;
        // A batch answered with anything but 207 stops the pass; items from earlier batches are
        // not used, since run returns at once.
        if (response.status != 207)
            return fail(davFailure(response, QStringLiteral("reading the server's changes")));
        if (!dav_xml::parseMultistatus(response.body, &answer, &error))
            return fail(error);
        for (const dav_xml::Resource& r : answer.resources) {
            if (r.calendarData.isEmpty())
                continue; // gone since it was listed; the next sync sees it removed
            const QString path = pathKey(m_list, r.href);
            // Marked answered before parsing, so an unreadable resource still counts as present on
            // the server and run does not take it as deleted.
            answered->insert(path);
            ical::IcalError icalError;
            const auto item = caldav_object::read(r.calendarData, &icalError);
            const auto digest =
                item ? caldav_object::digest(item->event, &icalError) : std::nullopt;
            // A resource whose iCalendar cannot be read or digested is listed in skipped with its
            // fault and left out of byId.
            if (!digest) {
                m_report.skipped << QStringLiteral("%1: %2").arg(path, faultPlace(icalError));
                continue;
            }
            // Keyed by the event's id, not by its path, so matching against records and the plan
            // goes by id.
            byId->insert(item->event.id(), {path, r.etag, *item, *digest});
        }
    }
    return true;
}

// Sends one write with its precondition and folds the answer into state and report. True means go
// on with the next write; false means the pass stopped with report.error set.
bool Pass::send(const Write& write, bool* again)
{
    const QUrl url = urlOf(m_list, write.record.href);
    DavResponse response;
    if (write.kind == Write::Kind::Delete) {
        response = m_client.send("DELETE", url, {}, {{"If-Match", write.ifMatch}});
    } else {
        ical::IcalError error;
        const auto body = caldav_object::write(*write.event, {write.record.extras},
                                               QDateTime::currentDateTimeUtc(), &error);
        // An event that cannot be written as iCalendar is skipped and listed; this does not stop
        // the pass.
        if (!body) {
            m_report.skipped << QStringLiteral("%1: %2").arg(write.id, faultPlace(error));
            return true;
        }
        // Create never overwrites an existing resource at its path; Update and Delete succeed only
        // against the last agreed ETag.
        const auto condition = write.kind == Write::Kind::Create
                                   ? std::pair<QByteArray, QByteArray>("If-None-Match", "*")
                                   : std::pair<QByteArray, QByteArray>("If-Match", write.ifMatch);
        response = m_client.send("PUT", url, *body, {condition});
    }
    if (response.status == 412) {
        // Changed (or created) on the server since it was listed: compare anew from a full
        // listing, which also finds a resource created under our name.
        m_state.setSyncToken({});
        *again = true;
        return true;
    }
    // A 404 on delete means the resource is already gone, which is the state wanted.
    if (write.kind == Write::Kind::Delete && (response.isSuccess() || response.status == 404)) {
        m_state.removeRecord(write.id);
        ++m_report.deleted;
        return true;
    }
    if (response.isSuccess()) {
        SyncRecord record = write.record;
        // The answer's ETag replaces the record's. When the server sent none it is empty, and the
        // next pass then fetches the resource to compare it again.
        record.etag = response.etag;
        m_state.putRecord(write.id, record);
        ++(write.kind == Write::Kind::Create ? m_report.created : m_report.updated);
        return true;
    }
    // Offline, refused, moved or failing: the rest would fail alike, so stop until next time.
    if (response.status == 0 || response.status == 401 || response.status / 100 == 3 ||
        response.status >= 500)
        return fail(davFailure(response, QStringLiteral("sending \"%1\"").arg(write.id)));
    // Other 4xx answers affect only this event: it is listed as skipped and its record stays as it
    // was, so the next sync tries again.
    m_report.skipped << davFailure(response, QStringLiteral("sending \"%1\"").arg(write.id));
    return true;
}

// The steps run in this order: check the URL, get the server's changes, fetch what differs,
// compare by id, write the plan, write the records and token and flush, then send the writes and
// flush again.
bool Pass::run(bool* again)
{
    if (const QString refused = davServerUrlError(m_list); !refused.isEmpty())
        return fail(refused);
    QHash<QString, SyncRecord> records = m_state.records();
    const auto changes = serverChanges(records);
    if (!changes)
        return false;

    QHash<QString, QString> idByPath;
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        idByPath.insert(it->href, it.key());
    QStringList toFetch;
    for (auto it = changes->changed.cbegin(); it != changes->changed.cend(); ++it) {
        const auto known = idByPath.constFind(it.key());
        // A path is fetched when no record has it, when its ETag differs from the recorded one, or
        // when the server gave no ETag. A record with ETag "1" and a listing with "2" fetches; a
        // listing with "1" does not.
        if (known == idByPath.cend() || records.value(*known).etag != it.value() || it->isEmpty())
            toFetch << it.key();
    }
    QHash<QString, ServerItem> server;
    QSet<QString> answered;
    if (!fetch(toFetch, &server, &answered))
        return false;

    QHash<QString, PlanEvent> local;
    for (const PlanEvent& event : m_local.events())
        local.insert(event.id(), event);

    // The union of ids from records, plan and fetched items, so an event known to any one side is
    // considered once.
    QSet<QString> ids;
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        ids.insert(it.key());
    for (auto it = local.cbegin(); it != local.cend(); ++it)
        ids.insert(it.key());
    for (auto it = server.cbegin(); it != server.cend(); ++it)
        ids.insert(it.key());

    QList<PlanEvent> localPuts;
    QStringList localRemovals;
    QHash<QString, std::optional<SyncRecord>> recordsAfterLocal; // nullopt: remove
    QList<Write> writes;
    const QString listPath = m_list.path(QUrl::FullyDecoded);
    // Our side of a conflict: a new event here and a new resource there.
    const auto keepAsCopy = [&](const PlanEvent& ours) {
        const PlanEvent copy = conflictCopy(ours);
        ical::IcalError error;
        localPuts << copy;
        writes.append({Write::Kind::Create,
                       copy.id(),
                       {caldav_object::hrefFor(listPath, copy.id()),
                        {},
                        caldav_object::digest(copy, &error).value_or(QByteArray()),
                        {}},
                       {},
                       copy});
        ++m_report.conflicts;
    };

    for (const QString& id : std::as_const(ids)) {
        const auto recordIt = records.constFind(id);
        const std::optional<SyncRecord> record =
            recordIt == records.cend() ? std::nullopt : std::optional(*recordIt);
        const auto localIt = local.constFind(id);
        const std::optional<PlanEvent> here =
            localIt == local.cend() ? std::nullopt : std::optional(*localIt);
        ical::IcalError error;
        std::optional<QByteArray> hereDigest;
        if (here) {
            hereDigest = caldav_object::digest(*here, &error);
            // An event whose digest fails is skipped as a whole: nothing is taken, written or
            // removed for it in this pass.
            if (!hereDigest) {
                m_report.skipped << QStringLiteral("%1: %2").arg(id, faultPlace(error));
                continue;
            }
        }
        // Without a record, any event here counts as changed; with one, changed means its digest
        // differs from the agreed one.
        const bool changedHere = here && (!record || *hereDigest != record->digest);
        const auto serverIt = server.constFind(id);

        if (serverIt != server.cend()) {
            const ServerItem& theirs = *serverIt;
            const SyncRecord agreed{theirs.path, theirs.etag, theirs.digest,
                                    theirs.item.extras.text};
            // With the same content on both sides, only the record is refreshed to the server's
            // path and ETag; the plan is not written and there is no conflict.
            if (here && *hereDigest == theirs.digest) {
                m_state.putRecord(id, agreed); // both sides hold the same
                continue;
            }
            // A local edit meeting a server change keeps ours as a conflict copy and puts the
            // server's version in place under the original id.
            if (changedHere)
                keepAsCopy(*here);
            localPuts << theirs.item.event;
            recordsAfterLocal.insert(id, agreed);
            ++m_report.received;
            continue;
        }
        if (record && answered.contains(record->href)) {
            // Another client made the event's resource something this is not (unreadable, or
            // another UID). Its edit stays on the server untouched, as the server's side of a
            // conflict; writing over it would only fail its If-Match again.
            if (changedHere) {
                // The edit moves to a new id, and the original id leaves the plan because its
                // server version cannot be shown.
                keepAsCopy(*here);
                localRemovals << id;
            }
            // Deleted here: the edit there wins. Unchanged: kept, and the record with it, until
            // the server's version can be read.
            if (changedHere || !here)
                recordsAfterLocal.insert(id, std::nullopt);
            continue;
        }
        // Removed on the server: a local edit recreates the resource at the same href, and
        // otherwise the event leaves the plan and its record is dropped.
        const bool goneThere = record && changes->removed.contains(record->href);
        if (goneThere) {
            if (changedHere) {
                writes.append({Write::Kind::Create,
                               id,
                               {record->href, {}, *hereDigest, record->extras},
                               {},
                               here});
            } else {
                if (here) {
                    localRemovals << id;
                    ++m_report.removed;
                }
                recordsAfterLocal.insert(id, std::nullopt);
            }
            continue;
        }
        // With no record and nothing fetched, a local event is new and is created at a path
        // derived from its id.
        if (!record) {
            if (here) {
                writes.append({Write::Kind::Create,
                               id,
                               {caldav_object::hrefFor(listPath, id), {}, *hereDigest, {}},
                               {},
                               here});
            }
            continue;
        }
        // Recorded and unchanged on the server: a local deletion becomes a DELETE and a local edit
        // becomes an Update, both against the agreed ETag; an unchanged event needs nothing.
        if (!here) {
            writes.append({Write::Kind::Delete, id, *record, record->etag, std::nullopt});
        } else if (changedHere) {
            writes.append({Write::Kind::Update,
                           id,
                           {record->href, {}, *hereDigest, record->extras},
                           record->etag,
                           here});
        }
    }

    // The plan first, then the records that describe it: cut off between the two, the next
    // sync finds equal digests and only writes the records.
    if (!localPuts.isEmpty() || !localRemovals.isEmpty()) {
        if (const QString error = m_local.apply(localPuts, localRemovals); !error.isEmpty())
            return fail(
                QStringLiteral("writing the server's changes into the plan: %1").arg(error));
    }
    // Records for the server's changes are written only after the plan has taken them.
    for (auto it = recordsAfterLocal.cbegin(); it != recordsAfterLocal.cend(); ++it) {
        if (*it)
            m_state.putRecord(it.key(), **it);
        else
            m_state.removeRecord(it.key());
    }
    // The new token is saved before the writes, so the writes' own changes appear in the next
    // report, where a matching ETag keeps them from being fetched.
    m_state.setSyncToken(changes->token);
    QString flushError;
    if (!m_state.flush(&flushError))
        return fail(QStringLiteral("recording the sync: %1").arg(flushError));

    // Writes go out one at a time; when one stops the pass, the later ones wait for the next sync,
    // while the records already confirmed are flushed by fail.
    for (const Write& write : std::as_const(writes)) {
        if (!send(write, again))
            return false;
    }
    if (!m_state.flush(&flushError))
        return fail(QStringLiteral("recording the sync: %1").arg(flushError));
    return true;
}

} // namespace

// Each pass is a fresh Pass that shares one report, so counts add up across passes. A false return
// has already set report.error, and a pass that does not ask again ends the sync.
SyncReport SyncEngine::run()
{
    SyncReport report;
    for (int n = 0; n < kMaxPasses; ++n) {
        bool again = false;
        if (!Pass(m_client, m_state, m_local, report).run(&again))
            return report;
        if (!again)
            return report;
    }
    report.error = QStringLiteral("the server kept changing during the sync; try again later");
    return report;
}
