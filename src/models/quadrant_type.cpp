/*
 * Maps each of the four quadrants to and from its importance and urgency flags, its board index,
 * its display label and its storage key. fromFlags and the isImportant/isUrgent tests are
 * inverses, so a quadrant survives a round trip through its two flags. `of` reads those flags off
 * a plan event.
 */
#include "quadrant_type.h"

#include "plan_event.h"

namespace quadrant {

QuadrantType fromFlags(bool isImportant, bool isUrgent)
{
    // The test with both flags comes first. For example, (true, true) gives importantUrgent, while
    // (false, true) falls through to the third test.
    if (isImportant && isUrgent)
        return QuadrantType::importantUrgent;
    if (isImportant)
        return QuadrantType::importantNotUrgent;
    if (isUrgent)
        return QuadrantType::urgentNotImportant;
    return QuadrantType::notImportantNotUrgent;
}

QuadrantType of(const PlanEvent& event)
{
    return fromFlags(event.isImportant(), event.isUrgent());
}

int index(QuadrantType q)
{
    // The enumerator values 0 to 3 are the board order, so this indexes kAll and the four-entry
    // colour tables directly.
    return int(q);
}

QString label(QuadrantType q)
{
    switch (q) {
    case QuadrantType::importantUrgent:
        return QStringLiteral("重要且紧急");
    case QuadrantType::importantNotUrgent:
        return QStringLiteral("重要不紧急");
    case QuadrantType::urgentNotImportant:
        return QStringLiteral("紧急不重要");
    case QuadrantType::notImportantNotUrgent:
        // Breaking out lets the final return cover this case and any value outside the four, so a
        // label is always returned.
        break;
    }
    return QStringLiteral("不重要不紧急");
}

QString storageKey(QuadrantType q)
{
    switch (q) {
    case QuadrantType::importantUrgent:
        return QStringLiteral("important_urgent");
    case QuadrantType::importantNotUrgent:
        return QStringLiteral("important_not_urgent");
    case QuadrantType::urgentNotImportant:
        return QStringLiteral("urgent_not_important");
    case QuadrantType::notImportantNotUrgent:
        // The same fall-through as in label gives every other value the last key.
        break;
    }
    return QStringLiteral("not_important_not_urgent");
}

bool isImportant(QuadrantType q)
{
    return q == QuadrantType::importantUrgent || q == QuadrantType::importantNotUrgent;
}

bool isUrgent(QuadrantType q)
{
    return q == QuadrantType::importantUrgent || q == QuadrantType::urgentNotImportant;
}

} // namespace quadrant
