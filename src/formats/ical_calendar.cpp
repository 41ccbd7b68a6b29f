#include "ical_calendar.h"

#include "ical_checkins.h"
#include "ical_handle.h"
#include "ical_lines.h"
#include "ical_times.h"

namespace ical {

namespace {

constexpr char kProductId[] = "-//Orvelle//Orvelle//ZH";

QByteArray textOf(icalcomponent* component)
{
    char* text = icalcomponent_as_ical_string_r(component);
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

// libical marks what it could not read with X-LIC-ERROR properties. An empty value is only
// a property left out, which iCalendar allows; anything else is a fault.
QString firstFault(icalcomponent* component)
{
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const QString message = QString::fromUtf8(icalproperty_get_xlicerror(p));
        if (!message.startsWith(QLatin1String("No value for")))
            return message;
    }
    for (icalcomponent* sub = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); sub;
         sub = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        if (const QString fault = firstFault(sub); !fault.isEmpty())
            return fault;
    }
    return {};
}

// The first property line that libical cannot read on its own, to name the fault's line.
int faultLine(const LineScan& scan)
{
    for (const ContentLine& line : scan.lines) {
        const QByteArray name = line.text.left(6).toUpper();
        if (line.text.endsWith(':') || name == "BEGIN:" || name.startsWith("END:"))
            continue;
        icalproperty* p = icalproperty_new_from_string(line.text.constData());
        if (!p)
            return line.line;
        icalproperty_free(p);
    }
    return 0;
}

// Components in the order their BEGIN lines come, so each can be named by its line.
class ComponentWalk
{
public:
    ComponentWalk(const LineScan& scan, icalcomponent* calendar)
        : m_calendar(calendar)
    {
        for (const ContentLine& line : scan.lines) {
            if (line.text.toUpper().startsWith("BEGIN:"))
                m_beginLines.append(line.line);
        }
    }

    // Reads every VTODO and VEVENT below component, the component itself counted first.
    // Overridden instances are no items; what they say about their day is kept for the habits.
    bool read(icalcomponent* component, QList<IcalItem>& items, IcalError* error)
    {
        const int line = m_beginLines.value(m_next++);
        const icalcomponent_kind kind = icalcomponent_isa(component);
        if (kind == ICAL_VCALENDAR_COMPONENT)
            m_calendar = component;
        const bool isItem = kind == ICAL_VTODO_COMPONENT || kind == ICAL_VEVENT_COMPONENT;
        const bool isInstance =
            isItem && icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
        if (isInstance) {
            if (const auto instance = readInstance(component, m_calendar))
                m_instances.append(*instance);
        } else if (isItem) {
            QString reason;
            auto item = readComponent(component, m_calendar, &reason);
            if (!item) {
                *error = {line, reason};
                return false;
            }
            items.append(std::move(*item));
        }
        for (icalcomponent* sub = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
             sub; sub = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
            if (isItem)
                m_next += countOf(sub); // an alarm or other part of an item holds no item
            else if (!read(sub, items, error))
                return false;
        }
        return true;
    }

    const QList<InstanceState>& instances() const { return m_instances; }

private:
    static int countOf(icalcomponent* component)
    {
        int count = 1;
        for (icalcomponent* sub = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
             sub; sub = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
            count += countOf(sub);
        return count;
    }

    icalcomponent* m_calendar;
    QList<int> m_beginLines;
    QList<InstanceState> m_instances;
    int m_next = 0;
};

std::optional<QList<IcalItem>> readScanned(const QByteArray& text, const LineScan& scan,
                                           IcalError* error)
{
    if (!scan.error.isEmpty()) {
        *error = {scan.errorLine, scan.error};
        return std::nullopt;
    }
    ComponentPtr root(icalparser_parse_string(text.constData()));
    if (!root) {
        *error = {0, QStringLiteral("libical cannot read the text")};
        return std::nullopt;
    }
    if (const QString fault = firstFault(root.get()); !fault.isEmpty()) {
        *error = {faultLine(scan), fault};
        return std::nullopt;
    }
    QList<IcalItem> items;
    ComponentWalk walk(scan, nullptr);
    if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        // Several calendars in one file: libical puts them under a root of its own.
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
            if (!walk.read(c, items, error))
                return std::nullopt;
        }
    } else if (!walk.read(root.get(), items, error)) {
        return std::nullopt;
    }
    for (IcalItem& item : items) {
        if (item.event.isHabit())
            item.event = withInstances(item.event, walk.instances());
    }
    return items;
}

} // namespace

QString IcalError::message() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
}

std::optional<QByteArray> writeCalendar(const QList<PlanEvent>& events, const QDateTime& stamp,
                                        QString* error)
{
    ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    QList<QDateTime> zoned;
    for (const PlanEvent& e : events) {
        for (const auto& value : {e.startTime(), e.endTime(), e.deadline()}) {
            if (value && isWritable(*value))
                zoned.append(*value);
        }
        // The check-in instances fall on the check-in days.
        if (e.isHabit() && e.streakDates()) {
            for (const QDateTime& day : *e.streakDates()) {
                if (isWritable(day))
                    zoned.append(day);
            }
        }
    }
    if (icalcomponent* vtimezone = newLocalVTimezone(zoned))
        icalcomponent_add_component(calendar.get(), vtimezone);
    for (const PlanEvent& e : events) {
        QString fault;
        icalcomponent* component = newComponent(e, stamp, {}, &fault);
        if (!component) {
            *error = QStringLiteral("event \"%1\": %2").arg(e.id(), fault);
            return std::nullopt;
        }
        icalcomponent_add_component(calendar.get(), component);
        for (icalcomponent* instance : newCheckInInstances(e, stamp))
            icalcomponent_add_component(calendar.get(), instance);
    }
    return textOf(calendar.get());
}

std::optional<QList<IcalItem>> readCalendar(const QByteArray& text, IcalError* error)
{
    return readScanned(text, scanLines(text, "VCALENDAR"), error);
}

std::optional<QString> componentText(const PlanEvent& event, const QDateTime& stamp,
                                     const IcalExtras& extras, QString* error)
{
    ComponentPtr component(newComponent(event, stamp, extras, error));
    if (!component)
        return std::nullopt;
    return QString::fromUtf8(textOf(component.get()));
}

std::optional<IcalItem> readComponentText(const QString& text, IcalError* error)
{
    const QByteArray bytes = text.toUtf8();
    const auto items = readScanned(bytes, scanLines(bytes, {}), error);
    if (!items)
        return std::nullopt;
    if (items->size() != 1) {
        *error = {1, QStringLiteral("the text must hold one VTODO or VEVENT")};
        return std::nullopt;
    }
    return items->first();
}

} // namespace ical
