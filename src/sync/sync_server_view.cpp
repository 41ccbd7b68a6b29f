/*
 * Builds a ServerView of one list's changes in two steps. listChanges gets paths and ETags, either
 * from a sync-collection REPORT since the stored token or, when that is not usable, from a Depth 1
 * PROPFIND of every member's ETag. fetch then reads, in calendar-multiget batches, the resources
 * whose ETag differs from the stored records. Every href passes through memberPath, so only direct
 * members of the list reach the view, as decoded paths. Any failed request ends the read with
 * nothing and fills *error, while unreadable resources are added to the report and skipped.
 */
#include "sync_server_view.h"

#include "caldav_object.h"

namespace {

// What the server no longer lists of what was agreed on: gone there.
void noteUnlisted(const QHash<QString, SyncRecord>& records, ServerView& view)
{
    // This needs a listing of every member: after an incremental report an unchanged record is
    // also absent from changed, so it is called only after a full listing.
    for (const SyncRecord& record : records) {
        if (!view.changed.contains(record.href))
            view.removed.insert(record.href);
    }
}

} // namespace

std::optional<QString> ServerViewReader::memberPath(const QString& href) const
{
    // Resolving against the list URL turns relative hrefs into full URLs; the origin check then
    // drops hrefs that point at another server.
    const QUrl url = m_list.resolved(QUrl(href));
    if (!m_client.isOwnOrigin(url))
        return std::nullopt;
    QString list = m_list.path(QUrl::FullyDecoded);
    // The forced trailing slash keeps a list at /cal from accepting /calendar/x as a member; with
    // /cal/ and href /cal/a.ics the name is a.ics.
    if (!list.endsWith(u'/'))
        list += u'/';
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(list))
        return std::nullopt;
    const QString name = path.mid(list.size());
    // An empty name is the list itself; nested paths and dot segments are not members either.
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return std::nullopt;
    return path;
}

QUrl ServerViewReader::urlOf(const QString& path) const
{
    QUrl url = m_list;
    // DecodedMode reads the path as decoded text, the inverse of what memberPath returns.
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

std::optional<ServerView> ServerViewReader::read(const QHash<QString, SyncRecord>& records,
                                                 const QString& token, SyncError* error)
{
    // listChanges returns the view, and fetch then fills its byId and answered.
    auto view = listChanges(records, token, error);
    if (!view || !fetch(records, *view, error))
        return std::nullopt;
    return view;
}

std::optional<ServerView> ServerViewReader::listEtags(const QHash<QString, SyncRecord>& records,
                                                      SyncError* error)
{
    const DavResponse response = m_client.multistatus(
        {"PROPFIND", m_list, dav_xml::propfindEtags(), {{"Depth", "1"}}}, DavClient::kListingLimit);
    if (response.failure || response.status != 207) {
        *error = DavClient::errorOf(response, SyncStep::ListingChanges);
        return std::nullopt;
    }
    ServerView view;
    for (const dav_xml::Resource& r : response.multistatus.resources) {
        const auto path = memberPath(r.href);
        // Only members with a 2xx status count; anything else is treated as absent, so
        // noteUnlisted may mark it removed.
        if (path && r.status / 100 == 2)
            view.changed.insert(*path, r.etag);
    }
    noteUnlisted(records, view);
    return view;
}

std::optional<ServerView> ServerViewReader::listChanges(const QHash<QString, SyncRecord>& records,
                                                        QString token, SyncError* error)
{
    const auto report = [&] {
        return m_client.multistatus(
            {"REPORT", m_list, dav_xml::syncCollection(token), {{"Depth", "0"}}},
            DavClient::kListingLimit);
    };
    DavResponse response = report();
    // The retry happens only when a token was sent; outcomes other than Stop and a usable Done
    // fall through to the ETag listing.
    if (!token.isEmpty() && DavClient::outcomeOf(response) == DavOutcome::Refused) {
        // The token expired (valid-sync-token): start over with a full report.
        token.clear();
        response = report();
    }
    switch (DavClient::outcomeOf(response)) {
    case DavOutcome::Stop:
        // 501: the server has no such report; compare ETags below.
        if (response.failure || response.status != 501) {
            *error = DavClient::errorOf(response, SyncStep::ListingChanges);
            return std::nullopt;
        }
        return listEtags(records, error);
    case DavOutcome::Done:
        // A Done answer counts only as a multistatus with a new token, since without one the next
        // sync could not resume from it.
        if (response.status == 207 && !response.multistatus.syncToken.isEmpty())
            break;
        [[fallthrough]];
    default:
        return listEtags(records, error); // no sync-collection here
    }
    ServerView view;
    view.token = response.multistatus.syncToken;
    for (const dav_xml::Resource& r : response.multistatus.resources) {
        const auto path = memberPath(r.href);
        if (!path)
            continue;
        // In an incremental report, a 404 marks a member deleted since the token; any other status
        // is a change with its new ETag.
        if (r.status == 404)
            view.removed.insert(*path);
        else
            view.changed.insert(*path, r.etag);
    }
    if (token.isEmpty())
        noteUnlisted(records, view); // a first report lists every member
    return view;
}

bool ServerViewReader::fetch(const QHash<QString, SyncRecord>& records, ServerView& view,
                             SyncError* error)
{
    QHash<QString, QByteArray> agreedEtag;
    for (const SyncRecord& record : records)
        agreedEtag.insert(record.href, record.etag);
    QStringList paths;
    for (auto it = view.changed.cbegin(); it != view.changed.cend(); ++it) {
        const auto known = agreedEtag.constFind(it.key());
        // A resource is fetched when no record knows it, when its ETag moved, or when the server
        // gave no ETag, since then a change cannot be ruled out.
        if (known == agreedEtag.cend() || *known != it.value() || it->isEmpty())
            paths << it.key();
    }
    // Batching bounds each REPORT: 450 paths go out as 200, 200 and 50.
    for (qsizetype from = 0; from < paths.size(); from += kMultigetBatch) {
        QStringList hrefs;
        for (const QString& path : paths.mid(from, kMultigetBatch))
            hrefs << urlOf(path).path(QUrl::FullyEncoded);
        const DavResponse response = m_client.multistatus(
            {"REPORT", m_list, dav_xml::calendarMultiget(hrefs), {{"Depth", "1"}}},
            DavClient::kListingLimit);
        // One failed batch fails the whole read, so read returns nothing even though earlier
        // batches were already parsed.
        if (response.failure || response.status != 207) {
            *error = DavClient::errorOf(response, SyncStep::ReadingChanges);
            return false;
        }
        for (const dav_xml::Resource& r : response.multistatus.resources) {
            const auto path = memberPath(r.href);
            if (!path || r.calendarData.isEmpty())
                continue; // gone since it was listed; the next sync sees it removed
            // This is set before parsing, so an unreadable resource still counts as having come
            // back with content.
            view.answered.insert(*path);
            ical::IcalError fault;
            const auto item = caldav_object::read(r.calendarData, &fault);
            const auto digest = item ? caldav_object::digest(item->event, &fault) : std::nullopt;
            if (!digest) {
                m_report.skipped.append({SyncSkip::Why::Unreadable, *path, fault});
                continue;
            }
            // The view is keyed by the event's id rather than its path, so it lines up with
            // records stored under event ids; a duplicate id keeps the later resource.
            view.byId.insert(item->event.id(), {*path, r.etag, *item, *digest});
        }
    }
    return true;
}
