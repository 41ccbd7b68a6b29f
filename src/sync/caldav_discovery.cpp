#include "caldav_discovery.h"

#include "dav_xml.h"

#include <QUuid>

namespace {

constexpr int kMaxRedirects = 5;

// A PROPFIND that follows redirects (the well-known URL redirects to the real context).
DavResponse propfind(DavClient& client, QUrl url, const QByteArray& body, const QByteArray& depth,
                     QUrl* answeredUrl)
{
    for (int hop = 0;; ++hop) {
        DavResponse response = client.send("PROPFIND", url, body, {{"Depth", depth}});
        const bool redirect = response.status >= 300 && response.status < 400 &&
                              response.location.isValid() && hop < kMaxRedirects;
        if (!redirect) {
            *answeredUrl = url;
            return response;
        }
        url = response.location;
    }
}

std::optional<dav_xml::Multistatus> multistatus(const DavResponse& response, const QString& what,
                                                QString* error)
{
    if (response.status != 207) {
        *error = davFailure(response, what);
        return std::nullopt;
    }
    dav_xml::Multistatus result;
    if (!dav_xml::parseMultistatus(response.body, &result, error))
        return std::nullopt;
    return result;
}

} // namespace

std::optional<QUrl> CalDavDiscovery::principal(const QUrl& start, QString* error)
{
    QUrl answered;
    const DavResponse response =
        propfind(m_client, start, dav_xml::propfindPrincipal(), "0", &answered);
    const auto answer = multistatus(response, QStringLiteral("finding the user"), error);
    if (!answer)
        return std::nullopt;
    for (const dav_xml::Resource& r : answer->resources) {
        if (!r.principalHref.isEmpty())
            return answered.resolved(QUrl(r.principalHref));
    }
    *error =
        QStringLiteral("the server names no principal for the user at %1").arg(start.toString());
    return std::nullopt;
}

std::optional<QUrl> CalDavDiscovery::calendarHome(QString* error)
{
    if (const QString refused = davServerUrlError(m_server); !refused.isEmpty()) {
        *error = refused;
        return std::nullopt;
    }
    auto user = principal(m_server, error);
    if (!user && !error->contains(QLatin1String("401")))
        user = principal(m_server.resolved(QUrl(QStringLiteral("/.well-known/caldav"))), error);
    if (!user)
        return std::nullopt;
    QUrl answered;
    const DavResponse response =
        propfind(m_client, *user, dav_xml::propfindCalendarHome(), "0", &answered);
    const auto answer = multistatus(response, QStringLiteral("finding the calendars"), error);
    if (!answer)
        return std::nullopt;
    for (const dav_xml::Resource& r : answer->resources) {
        if (!r.homeSetHref.isEmpty())
            return answered.resolved(QUrl(r.homeSetHref));
    }
    *error = QStringLiteral("the server names no calendar home for the user");
    return std::nullopt;
}

std::optional<QList<CalDavTaskList>> CalDavDiscovery::taskLists(const QUrl& home, QString* error)
{
    QUrl answered;
    const DavResponse response =
        propfind(m_client, home, dav_xml::propfindCalendars(), "1", &answered);
    const auto answer = multistatus(response, QStringLiteral("listing the task lists"), error);
    if (!answer)
        return std::nullopt;
    QList<CalDavTaskList> lists;
    for (const dav_xml::Resource& r : answer->resources) {
        if (r.isCalendar &&
            (r.components.isEmpty() || r.components.contains(QLatin1String("VTODO"))))
            lists.append({answered.resolved(QUrl(r.href)), r.displayName});
    }
    return lists;
}

std::optional<CalDavTaskList>
CalDavDiscovery::createTaskList(const QUrl& home, const QString& displayName, QString* error)
{
    QString path = home.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    QUrl url = home;
    url.setPath(path + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'/');
    const DavResponse response =
        m_client.send("MKCALENDAR", url, dav_xml::mkcalendarTasks(displayName));
    if (response.status != 201) {
        *error =
            davFailure(response, QStringLiteral("creating the task list \"%1\"").arg(displayName));
        return std::nullopt;
    }
    return CalDavTaskList{url, displayName};
}
