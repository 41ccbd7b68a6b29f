/*
 * Flattens one PlanEvent into a name-keyed QVariantMap, with habit exceptions as a nested map of
 * start and end times for each key.
 */
#pragma once

#include "models/plan_event.h"

#include <QVariantMap>

// Every stored field of an event by name (date-times as QDateTime, absent ones as null), so a
// test compares whole records and a failure names the field.
inline QVariantMap planEventFields(const PlanEvent& e)
{
    // An empty optional becomes an invalid QVariant, so an absent time equals only another absent
    // time.
    const auto variantOf = [](const std::optional<QDateTime>& v) {
        return v ? QVariant(*v) : QVariant();
    };
    QVariantList days;
    // value_or gives an empty list when streakDates is absent; the entry below still reports that
    // case as null, so an empty list and an absent one stay distinct.
    for (const QDateTime& d : e.streakDates().value_or(QList<QDateTime>()))
        days.append(d);
    QVariantMap plans;
    // The optional is checked before entries() is reached through it; when it is absent, the field
    // becomes null rather than an empty map.
    if (e.habitExceptions()) {
        for (const auto& [key, plan] : e.habitExceptions()->entries())
            plans.insert(key, QVariantMap{{QStringLiteral("startTime"), variantOf(plan.startTime)},
                                          {QStringLiteral("endTime"), variantOf(plan.endTime)}});
    }
    return {
        {QStringLiteral("id"), e.id()},
        {QStringLiteral("title"), e.title()},
        {QStringLiteral("startTime"), variantOf(e.startTime())},
        {QStringLiteral("endTime"), variantOf(e.endTime())},
        {QStringLiteral("location"), e.location() ? QVariant(*e.location()) : QVariant()},
        {QStringLiteral("isImportant"), e.isImportant()},
        {QStringLiteral("isUrgent"), e.isUrgent()},
        {QStringLiteral("isCompleted"), e.isCompleted()},
        {QStringLiteral("sortOrder"), e.sortOrder()},
        {QStringLiteral("isHabit"), e.isHabit()},
        {QStringLiteral("streakDates"), e.streakDates() ? QVariant(days) : QVariant()},
        {QStringLiteral("habitExceptions"), e.habitExceptions() ? QVariant(plans) : QVariant()},
        {QStringLiteral("isCountdown"), e.isCountdown()},
        {QStringLiteral("deadline"), variantOf(e.deadline())},
    };
}
