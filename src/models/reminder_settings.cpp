#include "reminder_settings.h"

namespace {

const QString kEnabled = QStringLiteral("enabled");
const QString kMinutesBefore = QStringLiteral("minutesBefore");

} // namespace

ReminderRule ReminderRule::copyWith(std::optional<bool> newEnabled,
                                    std::optional<qint64> newMinutesBefore) const
{
    return {newEnabled.value_or(enabled), newMinutesBefore.value_or(minutesBefore)};
}

const ReminderRule* ReminderRules::find(QuadrantType quadrant) const
{
    for (const Entry& e : m_entries) {
        if (e.first == quadrant)
            return &e.second;
    }
    return nullptr;
}

void ReminderRules::set(QuadrantType quadrant, const ReminderRule& rule)
{
    for (Entry& e : m_entries) {
        if (e.first == quadrant) {
            e.second = rule;
            return;
        }
    }
    m_entries.append({quadrant, rule});
}

ReminderSettingsState ReminderSettingsState::defaults()
{
    ReminderRules rules;
    for (QuadrantType q : quadrant::kAll)
        rules.set(q, ReminderRule{});
    return {rules};
}

ReminderSettingsState ReminderSettingsState::copyWith(std::optional<ReminderRules> newRules) const
{
    return {newRules ? std::move(*newRules) : rules};
}

namespace reminder_settings {

QString storageKey()
{
    return QStringLiteral("reminder_settings");
}

box::Value toStoredValue(const ReminderSettingsState& state)
{
    box::ValueMap quadrants;
    for (const auto& [quadrantType, rule] : state.rules.entries()) {
        box::ValueMap entry;
        entry.emplace_back(box::Value::text(kEnabled), box::Value::boolean(rule.enabled));
        entry.emplace_back(box::Value::text(kMinutesBefore),
                           box::Value::integer(rule.minutesBefore));
        quadrants.emplace_back(box::Value::text(quadrant::storageKey(quadrantType)),
                               box::Value::map(std::move(entry)));
    }
    return box::Value::map(std::move(quadrants));
}

std::optional<ReminderSettingsState> fromStoredValue(const box::Value& stored,
                                                     const ReminderSettingsState& current)
{
    if (stored.kind() != box::Value::Kind::Map)
        return std::nullopt;
    ReminderRules rules = current.rules;
    for (QuadrantType q : quadrant::kAll) {
        const box::Value* entry = stored.find(quadrant::storageKey(q));
        if (!entry || entry->kind() != box::Value::Kind::Map)
            continue;
        const ReminderRule defaults;
        const box::Value* enabled = entry->find(kEnabled);
        const box::Value* minutes = entry->find(kMinutesBefore);
        const bool enabledIsBool = enabled && enabled->kind() == box::Value::Kind::Bool;
        const bool minutesIsInteger = minutes && minutes->kind() == box::Value::Kind::Integer;
        rules.set(q, {enabledIsBool ? enabled->toBool() : defaults.enabled,
                      minutesIsInteger ? minutes->toInteger() : defaults.minutesBefore});
    }
    return current.copyWith(rules);
}

} // namespace reminder_settings
