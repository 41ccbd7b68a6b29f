#pragma once

#include "boxstore/value.h"
#include "quadrant_type.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <utility>

// Whether events of one quadrant get a reminder, and how many minutes before their start.
struct ReminderRule
{
    bool enabled = true;
    // Stored values get no range check: 0 and negative numbers are used as they are.
    qint64 minutesBefore = 30;

    ReminderRule copyWith(std::optional<bool> newEnabled,
                          std::optional<qint64> newMinutesBefore = std::nullopt) const;
    friend bool operator==(const ReminderRule&, const ReminderRule&) = default;
};

// Rules by quadrant in insertion order; the stored value follows this order.
class ReminderRules
{
public:
    using Entry = std::pair<QuadrantType, ReminderRule>;

    const ReminderRule* find(QuadrantType quadrant) const;
    // Replaces the rule in place (keeping its position), or appends it.
    void set(QuadrantType quadrant, const ReminderRule& rule);

    const QList<Entry>& entries() const { return m_entries; }
    friend bool operator==(const ReminderRules&, const ReminderRules&) = default;

private:
    QList<Entry> m_entries;
};

// The reminder settings: immutable; every change is a new state holding a new map.
struct ReminderSettingsState
{
    ReminderRules rules;

    // Every quadrant, in board order, with the default rule.
    static ReminderSettingsState defaults();
    ReminderSettingsState copyWith(std::optional<ReminderRules> newRules) const;
    friend bool operator==(const ReminderSettingsState&, const ReminderSettingsState&) = default;
};

namespace reminder_settings {

// The lead times, in minutes, that the reminder settings dialog offers.
inline constexpr std::array<qint64, 8> kOfferedLeadTimes = {5, 10, 15, 30, 45, 60, 90, 120};

// The key of the settings in the settings box.
QString storageKey();

// The stored form: quadrant key → {"enabled" → boolean, "minutesBefore" → integer}, in the
// order of the rules.
box::Value toStoredValue(const ReminderSettingsState& state);

// Reads a stored value over `current`. Returns nothing when the value is not a map at all (the
// caller then writes `current`). A quadrant whose entry is not a map keeps its rule; inside an
// entry, an "enabled" that is not a boolean reads as true and a "minutesBefore" that is not an
// integer (a real number included) reads as 30.
std::optional<ReminderSettingsState> fromStoredValue(const box::Value& stored,
                                                     const ReminderSettingsState& current);

// Whether `stored` is a value the app itself could have written: every quadrant key once, each
// with exactly "enabled" (a boolean) and "minutesBefore" (an offered lead time), in any order.
// Reading is lenient and would turn anything else into defaults without a word, so values from
// outside the app are checked with this first. Otherwise names the first problem in *problem.
bool checkStoredValue(const box::Value& stored, QString* problem);

} // namespace reminder_settings
