#pragma once

#include <QString>

#include <array>

class PlanEvent;

// The four importance/urgency quadrants, in board order; the index is stable (stored keys and
// sorting rely on it).
enum class QuadrantType
{
    importantUrgent = 0,
    importantNotUrgent = 1,
    urgentNotImportant = 2,
    notImportantNotUrgent = 3,
};

namespace quadrant {

inline constexpr std::array<QuadrantType, 4> kAll = {
    QuadrantType::importantUrgent, QuadrantType::importantNotUrgent,
    QuadrantType::urgentNotImportant, QuadrantType::notImportantNotUrgent};

QuadrantType fromFlags(bool isImportant, bool isUrgent);
QuadrantType of(const PlanEvent& event);
int index(QuadrantType q);
QString label(QuadrantType q);      // "重要且紧急" …
QString storageKey(QuadrantType q); // "important_urgent" …
bool isImportant(QuadrantType q);
bool isUrgent(QuadrantType q);

} // namespace quadrant
