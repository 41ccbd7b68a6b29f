#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>

// Finding plan events by title and place as the user types: case, and full- against half-width
// forms, do not count. The folded text of every event is kept in an index, so a keystroke scans
// one prepared buffer instead of folding the whole plan again.
namespace search {

// Upper and lower case, and full- and half-width forms of ASCII and the space, made the same.
QString folded(QStringView text);

// The groups of the results, in the order they are listed.
enum class Group
{
    Tasks,
    Habits,
    Countdowns,
    Completed,
};
constexpr int kGroupCount = 4;

// Completed tasks and countdowns are Completed; a habit stays a habit whatever its flag.
Group groupOf(const PlanEvent& event);
// "任务", "长期计划", "倒计时", "已完成".
QString groupLabel(Group group);
// The day a choice selects: a task's start day, a habit's today (or its first day, if later), a
// countdown's today (or its deadline's day, once that has passed); today when there is none.
QDateTime dayOf(const PlanEvent& event, const QDateTime& today);
// The date the result shows beside its title.
QString dateText(const PlanEvent& event);

// The folded title and place of every event of one store list, in store order.
class SearchIndex
{
public:
    SearchIndex() = default;
    // Reuses the folded text of events that `previous` holds unchanged (the same stored data),
    // so a publish that changed one event folds that one alone. Both lists are in store order.
    explicit SearchIndex(const QList<PlanEvent>& events, const SearchIndex& previous = {});

    bool isOf(const QList<PlanEvent>& events) const
    {
        return m_events.constData() == events.constData() && m_events.size() == events.size();
    }
    const QList<PlanEvent>& events() const { return m_events; }

    // Store indices, ascending, of the events whose title or place holds every word of the
    // query (words are split at white space); none for a query without words.
    QList<int> matches(QStringView query) const;

private:
    QStringView textOf(int index) const;

    QList<PlanEvent> m_events;
    // Each event's folded "title\nplace\n", one after the other; m_starts[i] is where event i's
    // begins, with the buffer's end as the last entry.
    QString m_text;
    QList<qsizetype> m_starts;
};

// Matches by group, each in its order (open tasks and countdowns soonest first, completed ones
// latest first, habits by title) and cut to `limit` rows; totals before the cut.
struct Found
{
    std::array<QList<PlanEvent>, kGroupCount> groups;
    std::array<int, kGroupCount> totals{};
};
Found find(const SearchIndex& index, QStringView query, int limit);

} // namespace search
