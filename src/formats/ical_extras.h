#pragma once

#include "ical_checkins.h"
#include "ical_handle.h"
#include "ical_item.h"

#include <QList>
#include <QString>

#include <optional>

// An event's extras (ical_item.h) taken apart for writing, and put together when reading.
namespace ical {

class ExtrasParts
{
public:
    ExtrasParts() = default;
    // Empty extras have no parts. Fails for a text that is no iCalendar any more.
    static std::optional<ExtrasParts> parse(const IcalExtras& extras, IcalError* error);

    // The item's kind with the properties and sub-components Orvelle does not map, or null.
    icalcomponent* own() const { return m_own; }
    const QList<KeptInstance>& instances() const { return m_instances; }
    // The VTIMEZONEs the other parts name.
    const QList<icalcomponent*>& zones() const { return m_zones; }

private:
    ComponentPtr m_root;
    icalcomponent* m_own = nullptr;
    QList<KeptInstance> m_instances;
    QList<icalcomponent*> m_zones;
};

// The extras of an item of the given kind: its own part (may be empty), then its overridden
// instances and the zones they all name, which need an own part ahead of them.
QString composeExtras(const QString& own, bool isEvent, const QList<icalcomponent*>& instances,
                      const QList<icalcomponent*>& zones);

} // namespace ical
