#pragma once

#include "sync_error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The XML bodies of WebDAV (RFC 4918), CalDAV (RFC 4791) and collection sync (RFC 6578)
// requests, and what Orvelle reads from their multistatus answers.
namespace dav_xml {

// One <response> of a multistatus, with the properties of its successful propstats.
struct Resource
{
    QString href;     // as sent: a path, percent-encoded
    int status = 200; // of the response itself (404 marks a member gone from a sync report)
    QByteArray etag;
    QString calendarData;
    QString displayName;
    bool isCalendar = false;
    QStringList components; // supported-calendar-component-set; empty when not given
    QString principalHref;
    QString homeSetHref;
};

struct Multistatus
{
    QList<Resource> resources;
    QString syncToken;
};

// Reads a 207 body piece by piece as it arrives.
class MultistatusReader
{
public:
    // False once the body can no longer be a multistatus.
    bool feed(QByteArrayView piece);
    // The multistatus, once the last piece is in; else nothing and InvalidXml or
    // NotMultistatus in *error.
    std::optional<Multistatus> finish(SyncError* error);

private:
    QByteArray m_body;
};

QByteArray propfindPrincipal();                  // current-user-principal
QByteArray propfindCalendarHome();               // calendar-home-set
QByteArray propfindCalendars();                  // resourcetype, displayname, supported components
QByteArray propfindEtags();                      // getetag
QByteArray syncCollection(const QString& token); // getetag of every member changed since
QByteArray calendarMultiget(const QStringList& hrefs);  // getetag and calendar-data
QByteArray mkcalendarTasks(const QString& displayName); // a collection of VTODOs

} // namespace dav_xml
