/*
 * Runs CalDAV discovery as a chain of PROPFINDs. It first asks the server URL for
 * current-user-principal, falling back to /.well-known/caldav, then asks the principal for
 * calendar-home-set, then lists the home at depth 1 for collections that take tasks. Each step
 * goes through propfind, which follows redirects and reports the URL that finally answered, so
 * relative hrefs resolve against it. Failures come back as nullopt with the reason in *error.
 * createTaskList makes a new collection with MKCALENDAR at a fresh UUID path under the home.
 */
#include "caldav_discovery.h"

#include "dav_xml.h"

#include <QUuid>

namespace {

// Counts redirects followed: hops 0 to 4 may redirect, so a sixth 3xx answer is no longer followed
// and ends in the error branch below.
constexpr int kMaxRedirects = 5;

// A PROPFIND that follows redirects (the well-known URL redirects to the real context); the
// client refuses any that leave the server.
std::optional<dav_xml::Multistatus> propfind(DavClient& client, QUrl url, const QByteArray& body,
                                             const QByteArray& depth, qint64 limit, SyncStep step,
                                             QUrl* answeredUrl, SyncError* error)
{
    for (int hop = 0;; ++hop) {
        const DavResponse response =
            client.multistatus({"PROPFIND", url, body, {{"Depth", depth}}}, limit);
        // A 3xx without a valid Location, or one past the redirect limit, falls through to
        // errorOf, which reports it as Redirected. A redirect to another origin is followed here,
        // but the next multistatus call refuses it with OtherOrigin before anything is sent.
        const bool redirect = !response.failure && response.status / 100 == 3 &&
                              response.location.isValid() && hop < kMaxRedirects;
        if (redirect) {
            url = response.location;
            continue;
        }
        if (response.failure || response.status != 207) {
            *error = DavClient::errorOf(response, step);
            return std::nullopt;
        }
        *answeredUrl = url;
        return response.multistatus;
    }
}

} // namespace

std::optional<QUrl> CalDavDiscovery::principal(const QUrl& start, SyncError* error)
{
    QUrl answered;
    const auto answer =
        propfind(m_client, start, dav_xml::propfindPrincipal(), "0", DavClient::kDiscoveryLimit,
                 SyncStep::FindingUser, &answered, error);
    if (!answer)
        return std::nullopt;
    for (const dav_xml::Resource& r : answer->resources) {
        if (!r.principalHref.isEmpty())
            return answered.resolved(QUrl(r.principalHref));
    }
    *error = {.problem = SyncProblem::NoPrincipal,
              .step = SyncStep::FindingUser,
              .address = start.toString()};
    return std::nullopt;
}

std::optional<QUrl> CalDavDiscovery::calendarHome(SyncError* error)
{
    const QUrl server = m_client.server();
    if (auto refused = davAddressError(server)) {
        *error = *refused;
        return std::nullopt;
    }
    auto user = principal(server, error);
    // The well-known URL is tried only for other failures, since refused credentials or a
    // cross-origin redirect would fail the same way there; a second failure replaces the first
    // error.
    if (!user && error->problem != SyncProblem::AuthRefused &&
        error->problem != SyncProblem::OtherOrigin)
        user = principal(server.resolved(QUrl(QStringLiteral("/.well-known/caldav"))), error);
    if (!user)
        return std::nullopt;
    QUrl answered;
    const auto answer =
        propfind(m_client, *user, dav_xml::propfindCalendarHome(), "0", DavClient::kDiscoveryLimit,
                 SyncStep::FindingCalendars, &answered, error);
    if (!answer)
        return std::nullopt;
    for (const dav_xml::Resource& r : answer->resources) {
        if (!r.homeSetHref.isEmpty())
            return answered.resolved(QUrl(r.homeSetHref));
    }
    *error = {.problem = SyncProblem::NoCalendarHome,
              .step = SyncStep::FindingCalendars,
              .address = user->toString()};
    return std::nullopt;
}

std::optional<QList<CalDavTaskList>> CalDavDiscovery::taskLists(const QUrl& home, SyncError* error)
{
    QUrl answered;
    const auto answer =
        propfind(m_client, home, dav_xml::propfindCalendars(), "1", DavClient::kListingLimit,
                 SyncStep::ListingLists, &answered, error);
    if (!answer)
        return std::nullopt;
    QList<CalDavTaskList> lists;
    for (const dav_xml::Resource& r : answer->resources) {
        // A calendar that declares no component set counts as taking tasks; one that declares
        // components must include VTODO.
        if (r.isCalendar &&
            (r.components.isEmpty() || r.components.contains(QLatin1String("VTODO"))))
            lists.append({answered.resolved(QUrl(r.href)), r.displayName});
    }
    return lists;
}

std::optional<CalDavTaskList>
CalDavDiscovery::createTaskList(const QUrl& home, const QString& displayName, SyncError* error)
{
    // Without the slash the new segment would join the last one: a home of "/cal/u" would give
    // "/cal/u<uuid>/".
    QString path = home.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    QUrl url = home;
    // A new UUID keeps the name from clashing with existing collections, and the trailing slash
    // makes it a collection path.
    url.setPath(path + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'/');
    const DavResponse response =
        m_client.send({"MKCALENDAR", url, dav_xml::mkcalendarTasks(displayName)});
    // Only 201 Created counts as success; any other status, 2xx included, becomes an error that
    // carries the list's name.
    if (response.failure || response.status != 201) {
        *error = DavClient::errorOf(response, SyncStep::CreatingList);
        error->detail = displayName;
        return std::nullopt;
    }
    return CalDavTaskList{url, displayName};
}
