/*
 * Keeps one reminder rule per quadrant and converts the rules to and from their stored map form.
 * toStoredValue writes the rules in their list order. fromStoredValue reads leniently on top of a
 * current state, while checkStoredValue is the strict test for outside values and uses checkRule
 * on each quadrant's entry. ReminderRules stays free of duplicate quadrants because set replaces
 * an existing entry before it would append.
 */
#include "reminder_settings.h"

#include <algorithm>

namespace {

const QString kEnabled = QStringLiteral("enabled");
const QString kMinutesBefore = QStringLiteral("minutesBefore");

} // namespace

ReminderRule ReminderRule::copyWith(std::optional<bool> newEnabled,
                                    std::optional<qint64> newMinutesBefore) const
{
    // An absent argument keeps the current field. For example, copyWith(false) gives {false,
    // minutesBefore}.
    return {newEnabled.value_or(enabled), newMinutesBefore.value_or(minutesBefore)};
}

const ReminderRule* ReminderRules::find(QuadrantType quadrant) const
{
    // This is a linear search over at most four entries. The returned pointer points into the
    // list, so a later set that appends may invalidate it.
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
    // Going through kAll makes the default rules, and so the stored map, follow board order.
    for (QuadrantType q : quadrant::kAll)
        rules.set(q, ReminderRule{});
    return {rules};
}

ReminderSettingsState ReminderSettingsState::copyWith(std::optional<ReminderRules> newRules) const
{
    // An absent argument keeps the current rules unchanged.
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
    // The keys come from quadrant::storageKey, the same names that fromStoredValue and
    // checkStoredValue look up.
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
    // Starting from the current rules means a quadrant absent from the stored map keeps its rule.
    // set replaces entries in place, so the current order is kept.
    ReminderRules rules = current.rules;
    // The loop goes by kAll, so keys in the stored map that are not quadrants are ignored.
    for (QuadrantType q : quadrant::kAll) {
        const box::Value* entry = stored.find(quadrant::storageKey(q));
        if (!entry || entry->kind() != box::Value::Kind::Map)
            continue;
        // A default rule supplies the value for a field of the wrong kind. For example,
        // {"enabled": 1, "minutesBefore": 15} reads as {true, 15}.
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

namespace {

// Checks one quadrant's entry. On failure it writes a message without the quadrant key, which
// checkStoredValue adds in front.
bool checkRule(const box::Value& rule, QString* problem)
{
    if (rule.kind() != box::Value::Kind::Map) {
        *problem = QStringLiteral("must be an object with \"enabled\" and \"minutesBefore\"");
        return false;
    }
    // Unknown names are rejected first, so once this loop passes, every name is "enabled" or
    // "minutesBefore".
    for (const auto& [name, value] : rule.toMap()) {
        if (name.toText() != kEnabled && name.toText() != kMinutesBefore) {
            *problem = QStringLiteral("unknown field \"%1\"").arg(name.toText());
            return false;
        }
    }
    const box::Value* enabled = rule.find(kEnabled);
    if (!enabled || enabled->kind() != box::Value::Kind::Bool) {
        *problem = QStringLiteral("field \"%1\" must be true or false").arg(kEnabled);
        return false;
    }
    const box::Value* minutes = rule.find(kMinutesBefore);
    // Any integer that is not an offered lead time fails, for example 20. The message then lists
    // all eight offered values.
    if (!minutes || minutes->kind() != box::Value::Kind::Integer ||
        std::find(kOfferedLeadTimes.begin(), kOfferedLeadTimes.end(), minutes->toInteger()) ==
            kOfferedLeadTimes.end()) {
        QStringList offered;
        for (qint64 m : kOfferedLeadTimes)
            offered << QString::number(m);
        *problem = QStringLiteral("field \"%1\" must be one of %2")
                       .arg(kMinutesBefore, offered.join(QStringLiteral(", ")));
        return false;
    }
    // Only the two known names are allowed and both are present, so a size other than two can only
    // come from a repeated name.
    if (rule.toMap().size() != 2) {
        *problem = QStringLiteral("a field appears twice");
        return false;
    }
    return true;
}

} // namespace

bool checkStoredValue(const box::Value& stored, QString* problem)
{
    if (stored.kind() != box::Value::Kind::Map) {
        *problem = QStringLiteral("must be an object with the four quadrants");
        return false;
    }
    QStringList seen;
    for (const auto& [name, rule] : stored.toMap()) {
        const QString key = name.toText();
        const bool known =
            std::any_of(quadrant::kAll.begin(), quadrant::kAll.end(),
                        [&](QuadrantType q) { return quadrant::storageKey(q) == key; });
        // A repeated quadrant key is caught through `seen` before its rule is checked.
        if (!known || seen.contains(key)) {
            *problem = (known ? QStringLiteral("\"%1\" appears twice")
                              : QStringLiteral("\"%1\" is not a quadrant"))
                           .arg(key);
            return false;
        }
        seen << key;
        // The key goes in front of checkRule's message, for example "important_urgent": field
        // "enabled" must be true or false.
        if (!checkRule(rule, problem)) {
            *problem = QStringLiteral("\"%1\": %2").arg(key, *problem);
            return false;
        }
    }
    // By this point every key was known and distinct, so this only catches a map with fewer than
    // four quadrants.
    for (QuadrantType q : quadrant::kAll) {
        if (!seen.contains(quadrant::storageKey(q))) {
            *problem = QStringLiteral("\"%1\" is missing").arg(quadrant::storageKey(q));
            return false;
        }
    }
    return true;
}

} // namespace reminder_settings
