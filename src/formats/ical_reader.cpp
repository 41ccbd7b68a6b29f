/*
 * Reads a whole iCalendar text into items. readText scans the lines and parses parserText with
 * libical. If libical left any X-LIC-ERROR mark, it reports the first line that libical cannot
 * read on its own. Otherwise it walks the components with ComponentWalk, which visits them in the
 * same order as their BEGIN lines, so the n-th component visited gets the n-th entry of
 * scan.begins as its line. VTODOs and VEVENTs that are not inside an item are read as items, or as
 * instances grouped by uid when they have a RECURRENCE-ID. reading() then adds each item's
 * instances and zones to its extras and merges items that share an id.
 */
#include "ical_reader.h"

#include "ical_checkins.h"
#include "ical_event.h"
#include "ical_extras.h"
#include "ical_handle.h"
#include "ical_lines.h"
#include "ical_zones.h"

#include <QHash>

namespace ical {

namespace {

QList<icalcomponent*> childrenOf(icalcomponent* component)
{
    QList<icalcomponent*> children;
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        children.append(c);
    return children;
}

// libical marks what it could not read with X-LIC-ERROR properties (empty values, which it
// marks too, never reach it).
bool hasFault(icalcomponent* root)
{
    // This is a stack-based walk; the order does not matter because only the presence of a mark is
    // checked.
    QList<icalcomponent*> open{root};
    while (!open.isEmpty()) {
        icalcomponent* c = open.takeLast();
        if (icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY))
            return true;
        open.append(childrenOf(c));
    }
    return false;
}

// The first property line that libical cannot read on its own, to name the fault's line and
// property rather than repeat libical's words.
IcalError faultOf(const LineScan& scan)
{
    for (const ContentLine& line : scan.lines) {
        if (line.value().isEmpty() || line.name == "BEGIN" || line.name == "END")
            continue;
        // Each property is parsed again on its own. A null result, or one carrying an
        // X-LIC-ERRORTYPE parameter, names the line at fault.
        icalproperty* p = icalproperty_new_from_string(line.text.constData());
        const bool marked = p && icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
        if (p)
            icalproperty_free(p);
        if (!p || marked)
            return {IcalFault::BadValue, line.line, QString::fromLatin1(line.name), {}, {}};
    }
    // If no single line fails on its own, the fault names no line.
    return {IcalFault::Unreadable, 0, {}, {}, {}};
}

// Components in the order their BEGIN lines come, so each is named by its line; walked without
// recursion, though the nesting cap keeps the depth small anyway.
class ComponentWalk
{
public:
    explicit ComponentWalk(const LineScan& scan)
        : m_scan(scan)
    {}

    bool read(icalcomponent* root, IcalError* error)
    {
        struct Open
        {
            icalcomponent* component;
            icalcomponent* calendar;
            bool inItem; // an alarm or other part of an item holds no item
        };
        QList<Open> open;
        // Several calendars in one file: libical puts them under a root of its own.
        const QList<icalcomponent*> top = icalcomponent_isa(root) == ICAL_XROOT_COMPONENT
                                              ? childrenOf(root)
                                              : QList<icalcomponent*>{root};
        // Pushing in reverse pops the first child first, which gives the text order. An XROOT has
        // no BEGIN line of its own, so only its children are counted.
        for (auto it = top.rbegin(); it != top.rend(); ++it)
            open.append({*it, nullptr, false});
        while (!open.isEmpty()) {
            const Open next = open.takeLast();
            // m_next counts the components popped so far, which pairs each component with its
            // BEGIN line only while libical keeps them in text order.
            const int begin = m_scan.begins.value(m_next++, -1);
            const icalcomponent_kind kind = icalcomponent_isa(next.component);
            // The calendar is inherited from the nearest VCALENDAR above. It stays null for a text
            // that begins at a VTODO or VEVENT.
            icalcomponent* calendar =
                kind == ICAL_VCALENDAR_COMPONENT ? next.component : next.calendar;
            // A VTODO or VEVENT inside an item is not read as an item of its own; it stays part of
            // that item.
            const bool isItem =
                !next.inItem && (kind == ICAL_VTODO_COMPONENT || kind == ICAL_VEVENT_COMPONENT);
            if (isItem && !readItem(next.component, {&m_zones, calendar, &m_scan, begin}, error))
                return false;
            const QList<icalcomponent*> children = childrenOf(next.component);
            // Children of items are still pushed, so m_next keeps pace with the BEGIN lines of
            // alarms and nested parts.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                open.append({*it, calendar, next.inItem || isItem});
        }
        return true;
    }

    IcalReading reading()
    {
        IcalReading reading;
        QHash<QString, qsizetype> at;
        for (Item& item : m_items) {
            PlanEvent& event = item.reading.item.event;
            // Instances are keyed by uid, and ones whose uid matches no item's id go into no
            // reading.
            const QList<Instance> ofEvent = m_instances.value(event.id());
            QList<icalcomponent*> instances;
            QList<InstanceState> states;
            QList<QByteArray> zoneIds = item.reading.zoneIds;
            for (const Instance& instance : ofEvent) {
                instances.append(instance.component);
                states.append(instance.state);
                // Zone ids gather without duplicates: the item's own first, then each instance's
                // in order.
                for (const QByteArray& id : zoneIdsIn(instance.component)) {
                    if (!zoneIds.contains(id))
                        zoneIds.append(id);
                }
            }
            // Only habits take in the states of their instances.
            if (event.isHabit())
                event = withInstances(event, states);
            QList<icalcomponent*> zones;
            for (const QByteArray& id : std::as_const(zoneIds)) {
                // Zones are looked up in the item's own calendar; an id with no match there is
                // left out.
                if (icalcomponent* zone = m_zones.component(item.calendar, id))
                    zones.append(zone);
            }
            IcalExtras& extras = item.reading.item.extras;
            extras.text = composeExtras(extras.text, item.isEvent, instances, zones);

            // A later item with the same id replaces the earlier one at the earlier one's
            // position. For ids A, B, A, the result is [second A, B] with merged 1.
            const auto earlier = at.constFind(event.id());
            if (earlier == at.cend()) {
                at.insert(event.id(), reading.items.size());
                reading.items.append(item.reading.item);
            } else {
                reading.items[*earlier] = item.reading.item;
                ++reading.merged;
            }
        }
        return reading;
    }

private:
    struct Item
    {
        ComponentReading reading;
        icalcomponent* calendar;
        bool isEvent;
    };
    struct Instance
    {
        icalcomponent* component;
        InstanceState state;
    };

    // Overridden instances are no items; what they say about their day is kept for the habits.
    bool readItem(icalcomponent* component, const ComponentSource& source, IcalError* error)
    {
        if (icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY)) {
            const auto state = readInstance(component, m_zones, source.calendar, error);
            if (!state) {
                // readInstance leaves no line, so one is found here from the field it named.
                error->line = lineOf(source, error->field);
                return false;
            }
            m_instances[state->uid].append(Instance{component, *state});
            return true;
        }
        auto item = readComponent(component, source, error);
        if (!item)
            return false;
        m_items.append({std::move(*item), source.calendar,
                        icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT});
        return true;
    }

    // This holds a reference, so the walk must not outlive the scan; readText keeps both on its
    // own stack.
    const LineScan& m_scan;
    ZoneBook m_zones;
    QList<Item> m_items;
    QHash<QString, QList<Instance>> m_instances;
    // This is the index in m_scan.begins for the next component popped.
    int m_next = 0;
};

} // namespace

std::optional<IcalReading> readText(const QByteArray& text, const QByteArray& expectedFirst,
                                    IcalError* error)
{
    const LineScan scan = scanLines(text, expectedFirst);
    if (scan.failed) {
        *error = scan.error;
        return std::nullopt;
    }
    ComponentPtr root(icalparser_parse_string(parserText(scan).constData()));
    if (!root) {
        *error = {IcalFault::Unreadable, 0, {}, {}, {}};
        return std::nullopt;
    }
    // The parse can succeed while libical still marks parts it could not read, and any such mark
    // refuses the whole text.
    if (hasFault(root.get())) {
        *error = faultOf(scan);
        return std::nullopt;
    }
    ComponentWalk walk(scan);
    if (!walk.read(root.get(), error))
        return std::nullopt;
    return walk.reading();
}

} // namespace ical
