/*
 * Keeps one task list in memory as a map from path to data and ETag, plus a change log numbered by
 * sync token. exchange records each request and lets the intercept answer it instead; otherwise
 * the request is dispatched by method to propfind, report, put or remove (GET is handled inline),
 * the after-apply hook runs, and the body is fed to the client's sink in pieces. Every write,
 * whether a client's PUT or DELETE or the test's putResource, removeResource or clear, goes
 * through changed(), which advances the token so that a later sync-collection report lists it.
 */
#include "fake_caldav_server.h"

#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Header names match case-insensitively and the first match wins; an absent header gives an empty
// value, so callers treat absent and empty alike.
QByteArray headerOf(const DavRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The texts of every element named `name` in an XML body.
QStringList elementTexts(const QByteArray& body, const QString& name)
{
    // Elements match by local name only, so an href in any namespace counts.
    QStringList texts;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            texts << xml.readElementText();
    }
    return texts;
}

// Builds a 207 multistatus body with DAV: as prefix d and CalDAV as c. member and gone each append
// one response, and finish closes the root and returns the bytes, so finish must be called last
// and only once.
class Multistatus
{
public:
    Multistatus()
        : m_xml(&m_bytes)
    {
        m_xml.writeStartDocument();
        m_xml.writeNamespace(QStringLiteral("DAV:"), QStringLiteral("d"));
        m_xml.writeNamespace(QStringLiteral("urn:ietf:params:xml:ns:caldav"), QStringLiteral("c"));
        m_xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("multistatus"));
    }

    void member(const QString& href, const QByteArray& etag, const QByteArray& data = {})
    {
        m_xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("response"));
        m_xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("href"), href);
        m_xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("propstat"));
        m_xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("prop"));
        m_xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("getetag"),
                               QString::fromUtf8(etag));
        // Calendar data is written only when given, as for multiget; PROPFIND and sync listings
        // carry ETags alone.
        if (!data.isEmpty())
            m_xml.writeTextElement(QStringLiteral("urn:ietf:params:xml:ns:caldav"),
                                   QStringLiteral("calendar-data"), QString::fromUtf8(data));
        m_xml.writeEndElement();
        m_xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("status"),
                               QStringLiteral("HTTP/1.1 200 OK"));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    void gone(const QString& href)
    {
        m_xml.writeStartElement(QStringLiteral("DAV:"), QStringLiteral("response"));
        m_xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("href"), href);
        m_xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("status"),
                               QStringLiteral("HTTP/1.1 404 Not Found"));
        m_xml.writeEndElement();
    }

    // The sync token comes after every response element and inside the root.
    QByteArray finish(const QString& token = {})
    {
        if (!token.isEmpty())
            m_xml.writeTextElement(QStringLiteral("DAV:"), QStringLiteral("sync-token"), token);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

// Tokens are URLs ending in their number, and report parses the number back using this same
// prefix.
QString tokenText(int token)
{
    return QStringLiteral("http://dav.test/sync/%1").arg(token);
}

} // namespace

FakeCalDavServer::FakeCalDavServer() = default;

void FakeCalDavServer::changed(const QString& path)
{
    // The token is incremented before it is logged. It starts at 1, so the first change is logged
    // as 2, and a client holding ".../1" from an untouched server sees that change.
    m_log.append({++m_token, path});
}

void FakeCalDavServer::putResource(const QString& name, const QByteArray& calendarData)
{
    const QString path = QString::fromLatin1(kListPath) + name;
    // ETags are quoted and count up across the whole server, so the third write gets "e3" in
    // quotes.
    m_resources.insert(path, {calendarData, "\"e" + QByteArray::number(++m_etag) + '"'});
    changed(path);
}

void FakeCalDavServer::removeResource(const QString& name)
{
    const QString path = QString::fromLatin1(kListPath) + name;
    m_resources.remove(path);
    changed(path);
}

void FakeCalDavServer::clear()
{
    // Each removed path is logged, so a sync from before the clear reports every one of them as
    // gone.
    const QStringList paths = m_resources.keys();
    m_resources.clear();
    for (const QString& path : paths)
        changed(path);
}

QMap<QString, QByteArray> FakeCalDavServer::resources() const
{
    QMap<QString, QByteArray> data;
    for (auto it = m_resources.cbegin(); it != m_resources.cend(); ++it)
        data.insert(it.key(), it->data);
    return data;
}

QByteArray FakeCalDavServer::etagOf(const QString& path) const
{
    return m_resources.value(path).etag;
}

int FakeCalDavServer::count(const QByteArray& method) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&](const DavRequest& r) { return r.method == method; }));
}

DavReply FakeCalDavServer::exchange(const DavRequest& request, const BodySink& body)
{
    m_requests.append(request);
    // An intercepted answer bypasses both the server's state and the after-apply hook.
    std::optional<Answer> scripted = m_intercept ? m_intercept(request) : std::nullopt;
    const Answer answer = scripted ? *scripted : this->answer(request);
    if (!scripted && m_afterApply)
        m_afterApply(request, answer);
    // A failure stands for no HTTP answer at all, so status, body and headers are dropped.
    if (answer.failure)
        return {.failure = answer.failure, .detail = QStringLiteral("scripted")};
    DavReply reply{answer.status, answer.etag, answer.location};
    // A 10000-byte body with a piece size of 4096 goes out as 4096, 4096 and 1808 bytes; once the
    // sink returns false, the remaining pieces are skipped and the reply is marked stopped.
    for (qsizetype at = 0; at < answer.body.size(); at += m_pieceSize) {
        if (!body(QByteArrayView(answer.body)
                      .sliced(at, qMin<qsizetype>(m_pieceSize, answer.body.size() - at)))) {
            reply.stopped = true;
            break;
        }
    }
    return reply;
}

FakeCalDavServer::Answer FakeCalDavServer::answer(const DavRequest& request)
{
    if (request.method == "PROPFIND")
        return propfind(request);
    if (request.method == "REPORT")
        return report(request);
    if (request.method == "PUT")
        return put(request);
    if (request.method == "DELETE")
        return remove(request);
    if (request.method == "GET") {
        const auto it = m_resources.constFind(request.url.path());
        if (it == m_resources.cend())
            return {404};
        return {200, it->data, it->etag};
    }
    // Any other method gets 405.
    return {405};
}

FakeCalDavServer::Answer FakeCalDavServer::propfind(const DavRequest& request) const
{
    // Only the list itself answers. It lists itself under the fixed ETag "list" and then every
    // resource; no request header such as Depth is consulted.
    if (request.url.path() != QLatin1String(kListPath))
        return {404};
    Multistatus answer;
    answer.member(QString::fromLatin1(kListPath), "\"list\"");
    for (auto it = m_resources.cbegin(); it != m_resources.cend(); ++it)
        answer.member(it.key(), it->etag);
    return {207, answer.finish()};
}

FakeCalDavServer::Answer FakeCalDavServer::report(const DavRequest& request) const
{
    if (request.url.path() != QLatin1String(kListPath))
        return {404};
    // Multiget is detected by a substring of the body and is checked before sync support, so it
    // still works when sync-collection is turned off.
    if (request.body.contains("calendar-multiget")) {
        Multistatus answer;
        for (const QString& href : elementTexts(request.body, QStringLiteral("href"))) {
            // An href may be absolute or relative and percent-encoded; the decoded path is matched
            // against the map keys, while the answer echoes the href as it was sent.
            const QString path = QUrl(href).path(QUrl::FullyDecoded);
            const auto it = m_resources.constFind(path);
            if (it == m_resources.cend())
                answer.gone(href);
            else
                answer.member(href, it->etag, it->data);
        }
        return {207, answer.finish()};
    }
    if (!m_syncCollection)
        return {501};
    const QStringList tokens = elementTexts(request.body, QStringLiteral("sync-token"));
    // A missing or empty token means an initial sync from zero.
    const QString token = tokens.value(0);
    int since = 0;
    if (!token.isEmpty()) {
        // Chopping the trailing "0" leaves the prefix, so ".../7" gives since = 7. A token with
        // another prefix, a non-numeric tail or a number past the current token gets 403 with
        // valid-sync-token.
        const QString prefix = tokenText(0).chopped(1);
        bool ok = token.startsWith(prefix);
        since = ok ? token.mid(prefix.size()).toInt(&ok) : 0;
        if (!ok || since > m_token)
            return {403, "<error xmlns=\"DAV:\"><valid-sync-token/></error>"};
    }
    Multistatus answer;
    QSet<QString> listed;
    // Each path is listed once, however often it changed after since.
    for (const auto& [number, path] : m_log) {
        if (number <= since || listed.contains(path))
            continue;
        listed.insert(path);
    }
    for (const QString& path : std::as_const(listed)) {
        const auto it = m_resources.constFind(path);
        if (it != m_resources.cend())
            answer.member(path, it->etag);
        else if (since > 0)
            answer.gone(path);
    }
    // The current token comes back, so a report starting from it lists only later changes.
    return {207, answer.finish(tokenText(m_token))};
}

FakeCalDavServer::Answer FakeCalDavServer::put(const DavRequest& request)
{
    const QString path = request.url.path(QUrl::FullyDecoded);
    const auto it = m_resources.constFind(path);
    const QByteArray ifMatch = headerOf(request, "If-Match");
    const QByteArray ifNoneMatch = headerOf(request, "If-None-Match");
    // If-None-Match with any value fails when the resource exists, and If-Match needs the exact
    // ETag, quotes included.
    if (!ifNoneMatch.isEmpty() && it != m_resources.cend())
        return {412};
    if (!ifMatch.isEmpty() && (it == m_resources.cend() || it->etag != ifMatch))
        return {412};
    // A new resource gets 201 and an overwrite gets 204; both get a fresh ETag.
    const bool created = it == m_resources.cend();
    const QByteArray etag = "\"e" + QByteArray::number(++m_etag) + '"';
    m_resources.insert(path, {request.body, etag});
    changed(path);
    return {created ? 201 : 204, {}, etag};
}

FakeCalDavServer::Answer FakeCalDavServer::remove(const DavRequest& request)
{
    const QString path = request.url.path(QUrl::FullyDecoded);
    const auto it = m_resources.constFind(path);
    if (it == m_resources.cend())
        return {404};
    const QByteArray ifMatch = headerOf(request, "If-Match");
    // Without If-Match, the delete is unconditional.
    if (!ifMatch.isEmpty() && it->etag != ifMatch)
        return {412};
    m_resources.remove(path);
    changed(path);
    return {204};
}
