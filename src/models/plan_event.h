#pragma once

#include "boxstore/type_adapter.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// The time window that replaces an event's own start and end on one day.
struct DayPlan
{
    std::optional<QDateTime> startTime;
    std::optional<QDateTime> endTime;
    friend bool operator==(const DayPlan&, const DayPlan&) = default;
};

// Day plans by day key ("yyyy-MM-dd"), in insertion order.
class HabitExceptions
{
public:
    using Entry = std::pair<QString, DayPlan>;

    const DayPlan* find(const QString& dayKey) const;
    // Replaces the entry in place, or appends a new one.
    void set(const QString& dayKey, const DayPlan& plan);

    const QList<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    friend bool operator==(const HabitExceptions&, const HabitExceptions&) = default;

private:
    QList<Entry> m_entries;
};

// The one record of the system: a task, a daily habit or a countdown. Immutable; every change
// is a copy (copyWith) that keeps the id. Copies share their data, so passing one is cheap.
class PlanEvent
{
public:
    // Construction arguments in field order; title and the two flags are always given, the
    // rest take the defaults (a new id, not done, sortOrder 0) when omitted.
    struct Init
    {
        std::optional<QString> id;
        QString title;
        std::optional<QDateTime> startTime;
        std::optional<QDateTime> endTime;
        std::optional<QString> location;
        bool isImportant = false;
        bool isUrgent = false;
        bool isCompleted = false;
        qint64 sortOrder = 0;
        bool isHabit = false;
        std::optional<QList<QDateTime>> streakDates;
        std::optional<HabitExceptions> habitExceptions;
        bool isCountdown = false;
        std::optional<QDateTime> deadline;
    };

    // Fields copyWith may change; an absent one keeps the current value, so nothing is cleared.
    struct Changes
    {
        std::optional<QString> title;
        std::optional<QDateTime> startTime;
        std::optional<QDateTime> endTime;
        std::optional<QString> location;
        std::optional<bool> isImportant;
        std::optional<bool> isUrgent;
        std::optional<bool> isCompleted;
        std::optional<qint64> sortOrder;
        std::optional<QList<QDateTime>> streakDates;
        std::optional<HabitExceptions> habitExceptions;
        std::optional<QDateTime> deadline;
    };

    // The stored form: the box keeps plan events as objects of this type.
    // The flags sit together, which keeps the record in a smaller heap block.
    struct Data final : box::BoxObject
    {
        // Check-ins and day plans, which habits alone have: the tasks and countdowns that make up
        // most of a plan keep one empty pointer instead of two empty fields.
        struct HabitDays
        {
            std::optional<QList<QDateTime>> streakDates;
            std::optional<HabitExceptions> habitExceptions;
        };

        QString id;
        QString title;
        std::optional<QDateTime> startTime;
        std::optional<QDateTime> endTime;
        std::optional<QString> location;
        bool isImportant = false;
        bool isUrgent = false;
        bool isCompleted = false;
        bool isHabit = false;
        bool isCountdown = false;
        qint64 sortOrder = 0;
        std::optional<QDateTime> deadline;

        const HabitDays& habitDays() const; // empty ones when there are none
        void setHabitDays(HabitDays days);

    private:
        std::shared_ptr<const HabitDays> m_habitDays; // null when both are absent
    };

    explicit PlanEvent(Init init);

    PlanEvent copyWith(const Changes& changes) const;

    const QString& id() const { return d->id; }
    const QString& title() const { return d->title; }
    const std::optional<QDateTime>& startTime() const { return d->startTime; }
    const std::optional<QDateTime>& endTime() const { return d->endTime; }
    const std::optional<QString>& location() const { return d->location; }
    bool isImportant() const { return d->isImportant; }
    bool isUrgent() const { return d->isUrgent; }
    bool isCompleted() const { return d->isCompleted; }
    qint64 sortOrder() const { return d->sortOrder; }
    bool isHabit() const { return d->isHabit; }
    const std::optional<QList<QDateTime>>& streakDates() const
    {
        return d->habitDays().streakDates;
    }
    const std::optional<HabitExceptions>& habitExceptions() const
    {
        return d->habitDays().habitExceptions;
    }
    bool isCountdown() const { return d->isCountdown; }
    const std::optional<QDateTime>& deadline() const { return d->deadline; }

    std::shared_ptr<const box::BoxObject> boxObject() const;
    static std::optional<PlanEvent> fromBoxObject(const std::shared_ptr<const box::BoxObject>& o);

    // A new random version 4 UUID in its 36-character lower-case form.
    static QString newId();

private:
    explicit PlanEvent(std::shared_ptr<const Data> data)
        : d(std::move(data))
    {}
    std::shared_ptr<const Data> d;
};

Q_DECLARE_TYPEINFO(PlanEvent, Q_RELOCATABLE_TYPE); // a shared pointer: its bytes can be moved
