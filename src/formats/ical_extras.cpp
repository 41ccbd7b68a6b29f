/*
 * Turns an item's stored extras text into libical components and back. parse wraps the extras in a
 * VCALENDAR and sends them through the same line scan and parser as any input. It then sorts the
 * top-level children: VTIMEZONEs become zones, the first VTODO or VEVENT without RECURRENCE-ID
 * becomes own, those with one become instances with their day, and other kinds are skipped. All
 * these pointers point into m_root, so they live only as long as the ExtrasParts. composeExtras
 * goes the other way and appends instance and zone texts after the own part.
 */
#include "ical_extras.h"

#include "ical_lines.h"
#include "ical_zones.h"

namespace ical {

namespace {

QString textOf(icalcomponent* component)
{
    // The _r variant hands back a buffer the caller must free, so the text is copied into a
    // QString before the buffer is released.
    char* text = icalcomponent_as_ical_string_r(component);
    QString result = QString::fromUtf8(text);
    icalmemory_free_buffer(text);
    return result;
}

} // namespace

std::optional<ExtrasParts> ExtrasParts::parse(const IcalExtras& extras, IcalError* error)
{
    ExtrasParts parts;
    if (extras.isEmpty())
        return parts;
    // The parts stand side by side; a calendar around them makes one text of them, checked
    // like any other before libical reads it.
    QByteArray text = "BEGIN:VCALENDAR\r\n" + extras.text.toUtf8();
    // Without the added break, END:VCALENDAR would join the last line of the extras and the scan
    // would fail.
    if (!text.endsWith('\n'))
        text += "\r\n";
    text += "END:VCALENDAR\r\n";
    const LineScan scan = scanLines(text, "VCALENDAR");
    if (scan.failed) {
        *error = scan.error;
        return std::nullopt;
    }
    parts.m_root.reset(icalparser_parse_string(parserText(scan).constData()));
    if (!parts.m_root) {
        *error = {IcalFault::Unreadable, 0, {}, {}, {}};
        return std::nullopt;
    }
    ZoneBook zones;
    icalcomponent* root = parts.m_root.get();
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind == ICAL_VTIMEZONE_COMPONENT) {
            parts.m_zones.append(c);
        } else if (kind != ICAL_VTODO_COMPONENT && kind != ICAL_VEVENT_COMPONENT) {
            continue;
        } else if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            // A later component of this kind without RECURRENCE-ID is ignored, not merged.
            parts.m_own = parts.m_own ? parts.m_own : c;
        } else if (const auto state = readInstance(c, zones, root, error)) {
            parts.m_instances.append({c, state->day});
        } else {
            return std::nullopt;
        }
    }
    return parts;
}

QString composeExtras(const QString& own, bool isEvent, const QList<icalcomponent*>& instances,
                      const QList<icalcomponent*>& zones)
{
    if (instances.isEmpty() && zones.isEmpty())
        return own;
    QString text = own;
    // An empty own part is replaced by a bare component of the item's kind, so the instances and
    // zones after it still follow an own part.
    if (text.isEmpty())
        text = isEvent ? QStringLiteral("BEGIN:VEVENT\r\nEND:VEVENT\r\n")
                       : QStringLiteral("BEGIN:VTODO\r\nEND:VTODO\r\n");
    for (icalcomponent* c : instances)
        text += textOf(c);
    for (icalcomponent* c : zones)
        text += textOf(c);
    return text;
}

} // namespace ical
