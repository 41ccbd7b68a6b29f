#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

// Reads a 207 body; false with a reason for a body that is no multistatus.
bool parseMultistatus(const QByteArray& body, Multistatus* result, QString* error);

QByteArray propfindPrincipal();                  // current-user-principal
QByteArray propfindCalendarHome();               // calendar-home-set
QByteArray propfindCalendars();                  // resourcetype, displayname, supported components
QByteArray propfindEtags();                      // getetag
QByteArray syncCollection(const QString& token); // getetag of every member changed since
QByteArray calendarMultiget(const QStringList& hrefs);  // getetag and calendar-data
QByteArray mkcalendarTasks(const QString& displayName); // a collection of VTODOs

} // namespace dav_xml
