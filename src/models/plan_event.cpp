/*
 * Implements PlanEvent as a handle to an immutable, shared Data, which is also the BoxObject
 * stored in a box. copyWith copies Data, applies the given changes and returns a new handle, so
 * existing events never change. Habit days live in a separate shared block that exists only when
 * streakDates or habitExceptions is present.
 */
#include "plan_event.h"

#include <QUuid>

#include <typeinfo>

// A linear scan in insertion order. The pointer points into m_entries and is valid only until the
// list changes.
const DayPlan* HabitExceptions::find(const QString& dayKey) const
{
    for (const Entry& e : m_entries) {
        if (e.first == dayKey)
            return &e.second;
    }
    return nullptr;
}

// An existing day keeps its position and gets the new plan; a new day is appended at the end.
void HabitExceptions::set(const QString& dayKey, const DayPlan& plan)
{
    for (Entry& e : m_entries) {
        if (e.first == dayKey) {
            e.second = plan;
            return;
        }
    }
    m_entries.append({dayKey, plan});
}

// Returns one shared empty value when no block exists, so callers always get a reference.
const PlanEvent::Data::HabitDays& PlanEvent::Data::habitDays() const
{
    static const HabitDays none;
    return m_habitDays ? *m_habitDays : none;
}

// With both parts absent the block is released, so events without habit days carry none.
void PlanEvent::Data::setHabitDays(HabitDays days)
{
    if (days.streakDates || days.habitExceptions)
        m_habitDays = std::make_shared<const HabitDays>(std::move(days));
    else
        m_habitDays.reset();
}

// A missing id gets a fresh one from newId().
PlanEvent::PlanEvent(Init init)
{
    auto data = std::make_shared<Data>();
    data->id = init.id ? *init.id : newId();
    data->title = std::move(init.title);
    data->startTime = std::move(init.startTime);
    data->endTime = std::move(init.endTime);
    data->location = std::move(init.location);
    data->isImportant = init.isImportant;
    data->isUrgent = init.isUrgent;
    data->isCompleted = init.isCompleted;
    data->sortOrder = init.sortOrder;
    data->isHabit = init.isHabit;
    data->setHabitDays({std::move(init.streakDates), std::move(init.habitExceptions)});
    data->isCountdown = init.isCountdown;
    data->deadline = std::move(init.deadline);
    d = std::move(data);
}

// The habit-day block is rebuilt only when one of its parts changes; otherwise the copy keeps
// sharing the same block.
PlanEvent PlanEvent::copyWith(const Changes& c) const
{
    auto data = std::make_shared<Data>(*d);
    auto keep = [](auto& field, const auto& change) {
        if (change)
            field = *change;
    };
    keep(data->title, c.title);
    keep(data->startTime, c.startTime);
    keep(data->endTime, c.endTime);
    keep(data->location, c.location);
    keep(data->isImportant, c.isImportant);
    keep(data->isUrgent, c.isUrgent);
    keep(data->isCompleted, c.isCompleted);
    keep(data->sortOrder, c.sortOrder);
    if (c.streakDates || c.habitExceptions) {
        Data::HabitDays days = data->habitDays();
        keep(days.streakDates, c.streakDates);
        keep(days.habitExceptions, c.habitExceptions);
        data->setHabitDays(std::move(days));
    }
    keep(data->deadline, c.deadline);
    return PlanEvent(std::shared_ptr<const Data>(std::move(data)));
}

std::shared_ptr<const box::BoxObject> PlanEvent::boxObject() const
{
    return d;
}

std::optional<PlanEvent> PlanEvent::fromBoxObject(const std::shared_ptr<const box::BoxObject>& o)
{
    // Data is final, so comparing types is enough, and cheaper than a dynamic cast.
    if (!o || typeid(*o) != typeid(Data))
        return std::nullopt;
    return PlanEvent(std::static_pointer_cast<const Data>(o));
}

// A random UUID in lower case without braces.
QString PlanEvent::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}
