/*
 * Builds the XML request bodies for property lookups, collection sync, multiget and calendar
 * creation, and parses multistatus answers into Resource records. Every body goes through
 * document(), which declares the DAV: namespace as prefix d and the CalDAV namespace as c before
 * the caller's lambda writes the root element. propfind() and props() wrap a list of empty
 * property elements. parseMultistatus() walks the answer with a stream reader and keeps a stack of
 * open element names, so an href or status is read according to its parent. MultistatusReader only
 * gathers the pieces; all parsing happens in finish().
 */
#include "dav_xml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace dav_xml {
namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// "HTTP/1.1 404 Not Found" → 404.
int statusCode(const QString& line)
{
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    // Takes the second space-separated token, so "HTTP/1.1 404 Not Found" gives 404; a line with
    // fewer than two tokens, or a non-numeric code, gives 0.
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// The namespace declarations are written before the lambda opens its root element, so they land on
// that root and every later element uses the short prefixes d and c.
QByteArray document(const std::function<void(QXmlStreamWriter&)>& write)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(kDav, QStringLiteral("d"));
    xml.writeNamespace(kCalDav, QStringLiteral("c"));
    write(xml);
    xml.writeEndDocument();
    return bytes;
}

// Writes one empty element per (namespace, local name) pair inside a DAV: prop, which is the form
// PROPFIND and REPORT use to ask for properties without giving values.
void props(QXmlStreamWriter& xml,
           std::initializer_list<std::pair<const QString&, const char*>> names)
{
    xml.writeStartElement(kDav, QStringLiteral("prop"));
    for (const auto& [ns, name] : names)
        xml.writeEmptyElement(ns, QString::fromLatin1(name));
    xml.writeEndElement();
}

QByteArray propfind(std::initializer_list<std::pair<const QString&, const char*>> names)
{
    return document([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(kDav, QStringLiteral("propfind"));
        props(xml, names);
        xml.writeEndElement();
    });
}

} // namespace

namespace {

// Elements are matched by local name only, so any namespace prefix is accepted. Properties go into
// found for each propstat and are copied onto resource only when that propstat's status is 2xx. A
// 404 propstat for a property the server lacks therefore leaves the field at its default. Each
// Resource is appended when its response closes.
bool parseMultistatus(const QByteArray& body, Multistatus* result, SyncError* error)
{
    QXmlStreamReader xml(body);
    QStringList path; // local names of the open elements
    Resource resource;
    Resource found; // the properties of the propstat being read
    int propstatStatus = 0;
    bool sawMultistatus = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QString parent = path.isEmpty() ? QString() : path.last();
            path << name;
            if (path.size() == 1) {
                // Only the root element decides whether the body is a multistatus.
                sawMultistatus = name == QLatin1String("multistatus");
            } else if (name == QLatin1String("response")) {
                // Each response starts from a default Resource, whose status stays 200 unless a
                // response-level status line says otherwise.
                resource = {};
            } else if (name == QLatin1String("propstat")) {
                found = {};
                propstatStatus = 0;
            } else if (name == QLatin1String("calendar") &&
                       parent == QLatin1String("resourcetype")) {
                found.isCalendar = true;
            } else if (name == QLatin1String("comp")) {
                // Each comp adds its name attribute, so comps named VEVENT and VTODO give
                // components [VEVENT, VTODO]; the parent of a comp is not checked.
                found.components << xml.attributes().value(QLatin1String("name")).toString();
            } else if (name == QLatin1String("href") || name == QLatin1String("status") ||
                       name == QLatin1String("getetag") || name == QLatin1String("calendar-data") ||
                       name == QLatin1String("displayname") ||
                       name == QLatin1String("sync-token")) {
                // readElementText consumes the element through its end tag, so no end-element
                // event reaches the branch below. The name pushed above is therefore popped here
                // to keep path in step. IncludeChildElements keeps text from nested markup instead
                // of failing on it.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                path.removeLast();
                // parent is the enclosing element, so the same href means the resource itself
                // under response, but a principal or home-set location under those properties.
                if (name == QLatin1String("sync-token") && parent == QLatin1String("multistatus"))
                    result->syncToken = text.trimmed();
                else if (name == QLatin1String("href") && parent == QLatin1String("response"))
                    resource.href = text.trimmed();
                else if (name == QLatin1String("href") &&
                         parent == QLatin1String("current-user-principal"))
                    found.principalHref = text.trimmed();
                else if (name == QLatin1String("href") &&
                         parent == QLatin1String("calendar-home-set"))
                    found.homeSetHref = text.trimmed();
                else if (name == QLatin1String("status") && parent == QLatin1String("response"))
                    resource.status = statusCode(text);
                else if (name == QLatin1String("status") && parent == QLatin1String("propstat"))
                    propstatStatus = statusCode(text);
                else if (name == QLatin1String("getetag"))
                    found.etag = text.trimmed().toUtf8();
                else if (name == QLatin1String("calendar-data"))
                    found.calendarData = text;
                else if (name == QLatin1String("displayname"))
                    found.displayName = text;
            }
        } else if (xml.isEndElement()) {
            // An end tag pops the name its start tag pushed.
            const QString name = path.isEmpty() ? QString() : path.takeLast();
            // Only a propstat whose status gives 200–299 contributes. Empty found values do not
            // erase what an earlier successful propstat set, while components and isCalendar
            // accumulate across propstats.
            if (name == QLatin1String("propstat") && propstatStatus >= 200 &&
                propstatStatus < 300) {
                if (!found.etag.isEmpty())
                    resource.etag = found.etag;
                if (!found.calendarData.isEmpty())
                    resource.calendarData = found.calendarData;
                if (!found.displayName.isEmpty())
                    resource.displayName = found.displayName;
                resource.isCalendar |= found.isCalendar;
                resource.components << found.components;
                if (!found.principalHref.isEmpty())
                    resource.principalHref = found.principalHref;
                if (!found.homeSetHref.isEmpty())
                    resource.homeSetHref = found.homeSetHref;
            } else if (name == QLatin1String("response")) {
                // A response is kept even when none of its propstats succeeded; it then carries
                // only its href and status.
                result->resources << resource;
            }
        }
    }
    // A reader error is reported before the root check, with the reader's own message as detail.
    if (xml.hasError()) {
        *error = {.problem = SyncProblem::InvalidXml, .detail = xml.errorString()};
        return false;
    }
    if (!sawMultistatus) {
        *error = {.problem = SyncProblem::NotMultistatus};
        return false;
    }
    return true;
}

} // namespace

// This only accumulates; the body is parsed once in finish, so feed always returns true.
bool MultistatusReader::feed(QByteArrayView piece)
{
    m_body.append(piece);
    return true;
}

// On failure parseMultistatus has already filled *error, and nothing is returned.
std::optional<Multistatus> MultistatusReader::finish(SyncError* error)
{
    Multistatus result;
    if (!parseMultistatus(m_body, &result, error))
        return std::nullopt;
    return result;
}

QByteArray propfindPrincipal()
{
    return propfind({{kDav, "current-user-principal"}});
}

QByteArray propfindCalendarHome()
{
    return propfind({{kCalDav, "calendar-home-set"}});
}

QByteArray propfindCalendars()
{
    return propfind({{kDav, "resourcetype"},
                     {kDav, "displayname"},
                     {kCalDav, "supported-calendar-component-set"}});
}

QByteArray propfindEtags()
{
    return propfind({{kDav, "getetag"}});
}

// An empty token asks for a first, full listing of the collection. Sync-level 1 limits the report
// to direct members. Only ETags are requested, so changed members are fetched later by multiget.
QByteArray syncCollection(const QString& token)
{
    return document([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(kDav, QStringLiteral("sync-collection"));
        xml.writeTextElement(kDav, QStringLiteral("sync-token"), token);
        xml.writeTextElement(kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
        props(xml, {{kDav, "getetag"}});
        xml.writeEndElement();
    });
}

// Each href becomes one DAV: href element after the prop request; an empty list gives a request
// that names no resources.
QByteArray calendarMultiget(const QStringList& hrefs)
{
    return document([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(kCalDav, QStringLiteral("calendar-multiget"));
        props(xml, {{kDav, "getetag"}, {kCalDav, "calendar-data"}});
        for (const QString& href : hrefs)
            xml.writeTextElement(kDav, QStringLiteral("href"), href);
        xml.writeEndElement();
    });
}

// Creates a collection restricted to VTODO components and sets its display name in the same
// request.
QByteArray mkcalendarTasks(const QString& displayName)
{
    return document([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(kCalDav, QStringLiteral("mkcalendar"));
        xml.writeStartElement(kDav, QStringLiteral("set"));
        xml.writeStartElement(kDav, QStringLiteral("prop"));
        xml.writeTextElement(kDav, QStringLiteral("displayname"), displayName);
        xml.writeStartElement(kCalDav, QStringLiteral("supported-calendar-component-set"));
        xml.writeEmptyElement(kCalDav, QStringLiteral("comp"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("VTODO"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

} // namespace dav_xml
