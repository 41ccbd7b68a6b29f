#pragma once

#include "ical_item.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTimeZone>

#include <libical/ical.h>
#include <map>
#include <optional>

// The zones a text's TZIDs name. A name the system's zone data knows (IANA, or a Windows name
// of an IANA zone) is that zone; any other is the text's own VTIMEZONE, which Orvelle expands
// itself rather than through libical: libical follows a zone's rules from their first year on
// every conversion past 2037, so a zone of many rules and a time in 2999 took minutes.
namespace ical {

// A zone as the UTC instants at which its offset changes.
class ZoneRules
{
public:
    struct Change
    {
        qint64 atMs;
        int before; // seconds east of UTC
        int after;
    };

    explicit ZoneRules(QList<Change> changes);
    // The offset at an instant; before the first change, the offset that change leaves.
    int offsetAt(qint64 utcMs) const;

private:
    QList<Change> m_changes; // by instant
};

class ZoneBook
{
public:
    // The zone of the system's zone data that the name stands for, or an invalid zone.
    static QTimeZone systemZone(const QByteArray& id);

    // The VTIMEZONE named id in calendar, or null.
    icalcomponent* component(icalcomponent* calendar, const QByteArray& id);

    // The rules of the VTIMEZONE named id in calendar (null: none there), expanded on first
    // use. Null with *fault set when following them would exceed what is left of
    // kMaxZoneSteps for this book, or a rule is not one a zone uses.
    const ZoneRules* described(icalcomponent* calendar, const QByteArray& id,
                               std::optional<IcalFault>* fault);

private:
    struct Entry
    {
        std::optional<ZoneRules> rules;
        std::optional<IcalFault> fault;
    };

    QHash<icalcomponent*, QHash<QByteArray, icalcomponent*>> m_components;
    std::map<std::pair<icalcomponent*, QByteArray>, Entry> m_entries;
    int m_stepsLeft = kMaxZoneSteps;
};

// The TZIDs that component and its sub-components name, each once.
QList<QByteArray> zoneIdsIn(icalcomponent* component);

} // namespace ical
