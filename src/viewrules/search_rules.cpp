/*
 * Builds and queries a search over plan events. Each event's title and location are folded
 * (full-width ASCII and the ideographic space mapped to half-width, then case-folded) and appended
 * to one buffer, with one start offset per event. A new SearchIndex copies the folded slice of
 * every event whose data it shares with the previous index, so only changed events are folded
 * again. matches() scans the buffer for the longest query word, finds the event holding each hit,
 * checks the other words inside that event's slice, then jumps to the next event. find() sorts the
 * hits into groups with groupOf, records each group's total, then keeps the first `limit` rows in
 * each group's order.
 */
#include "search_rules.h"

#include "models/day_rules.h"

#include <QStringMatcher>

#include <algorithm>

namespace search {

namespace {

constexpr char16_t kFullWidthFirst = u'\uFF01'; // ！, the full-width form of '!'
constexpr char16_t kFullWidthLast = u'\uFF5E';  // ～, of '~'
constexpr char16_t kIdeographicSpace = u'\u3000';
// Distance from each full-width character to its ASCII form; subtracting it maps the block from
// kFullWidthFirst to kFullWidthLast onto '!'..'~'.
constexpr char16_t kWidthOffset = kFullWidthFirst - u'!';

// Copies of one stored event share their data; the address of a field tells it apart without
// touching the shared count.
bool sameData(const PlanEvent& a, const PlanEvent& b)
{
    // Compares the addresses of the title fields, not their text. Two events with equal titles but
    // separately stored data therefore count as different.
    return &a.title() == &b.title();
}

void appendFolded(QString& out, QStringView text)
{
    // The width mapping runs first, on a copy it can change in place, so the letters it produces
    // are case-folded too. For example, U+FF21 minus the offset gives 'A', which case folding
    // turns into 'a'.
    QString halfWidth = text.toString();
    for (QChar& c : halfWidth) {
        const char16_t u = c.unicode();
        if (u >= kFullWidthFirst && u <= kFullWidthLast)
            c = QChar(char16_t(u - kWidthOffset));
        else if (u == kIdeographicSpace)
            c = QLatin1Char(' ');
    }
    out += halfWidth.toCaseFolded();
}

// The longest word first: it is the rarest, so the scan of the whole buffer stops least often.
QStringList wordsOf(QStringView query)
{
    QStringList words;
    const QString text = folded(query);
    qsizetype begin = 0;
    // The loop runs one index past the end so the last word is closed without a separate step.
    // Runs of white space give empty spans, which the i > begin check drops; "  ab  c" yields "ab"
    // and "c".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text[i].isSpace())
            continue;
        if (i > begin)
            words.append(text.mid(begin, i - begin));
        begin = i + 1;
    }
    // Stable, so words of equal length keep their order in the query.
    std::stable_sort(words.begin(), words.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return words;
}

// Earliest first; an event without the date goes first when `missingFirst`, else last.
auto byDate(std::optional<QDateTime> (*dateOf)(const PlanEvent&), bool missingFirst,
            bool latestFirst = false)
{
    return [=](const PlanEvent& a, const PlanEvent& b) {
        const auto da = dateOf(a);
        const auto db = dateOf(b);
        if (!da || !db)
            return bool(da) != bool(db) && bool(db) == missingFirst;
        // latestFirst swaps the operands so that later dates come first.
        return latestFirst ? *db < *da : *da < *db;
    };
}

std::optional<QDateTime> startOf(const PlanEvent& e)
{
    return e.startTime();
}

std::optional<QDateTime> deadlineOf(const PlanEvent& e)
{
    return e.deadline();
}

void order(QList<PlanEvent>& rows, Group group, int limit)
{
    // The cut point is the first `limit` rows, or all rows when there are fewer. partial_sort
    // orders only the part before it, and the rest is erased afterwards.
    const auto keep = rows.begin() + std::min<qsizetype>(limit, rows.size());
    switch (group) {
    case Group::Tasks:
        // Tasks come soonest start first, with undated tasks ahead of the rest. Countdowns come
        // earliest deadline first, with those without a deadline last. Completed events come
        // latest start first, with undated ones last.
        std::partial_sort(rows.begin(), keep, rows.end(), byDate(startOf, true));
        break;
    case Group::Habits:
        std::partial_sort(
            rows.begin(), keep, rows.end(),
            [](const PlanEvent& a, const PlanEvent& b) { return a.title() < b.title(); });
        break;
    case Group::Countdowns:
        std::partial_sort(rows.begin(), keep, rows.end(), byDate(deadlineOf, false));
        break;
    case Group::Completed:
        std::partial_sort(rows.begin(), keep, rows.end(), byDate(startOf, false, true));
        break;
    }
    rows.erase(keep, rows.end());
}

} // namespace

QString folded(QStringView text)
{
    QString out;
    appendFolded(out, text);
    return out;
}

Group groupOf(const PlanEvent& event)
{
    // The checks run in this order so a habit outranks completed, and completed outranks
    // countdown.
    if (event.isHabit())
        return Group::Habits;
    if (event.isCompleted())
        return Group::Completed;
    if (event.isCountdown())
        return Group::Countdowns;
    return Group::Tasks;
}

QString groupLabel(Group group)
{
    switch (group) {
    case Group::Tasks:
        return QStringLiteral("任务");
    case Group::Habits:
        return QStringLiteral("长期计划");
    case Group::Countdowns:
        return QStringLiteral("倒计时");
    case Group::Completed:
        return QStringLiteral("已完成");
    }
    // Reached only for a value outside the enumerators, such as one cast from an int.
    return {};
}

QDateTime dayOf(const PlanEvent& event, const QDateTime& today)
{
    const QDateTime t = dayrules::day(today);
    // The earlier of today and the deadline day, so a deadline that has passed selects its own
    // day; a future one selects today.
    if (event.isCountdown() && event.deadline())
        return std::min(t, dayrules::day(*event.deadline()));
    if (!event.startTime())
        return t;
    const QDateTime start = dayrules::day(*event.startTime());
    // For a habit, the later of today and its first day. For other events, the start day even if
    // it is in the past.
    return event.isHabit() ? std::max(t, start) : start;
}

QString dateText(const PlanEvent& event)
{
    const QString dateTime = QStringLiteral("yyyy-MM-dd HH:mm");
    // Tested before the habit branch, so an event that is both a countdown with a deadline and a
    // habit shows its deadline.
    if (event.isCountdown() && event.deadline())
        return QStringLiteral("截止 ") + event.deadline()->toString(dateTime);
    if (event.isHabit())
        return event.startTime()
                   ? event.startTime()->toString(QStringLiteral("自 yyyy-MM-dd 起每天"))
                   : QStringLiteral("每天");
    if (!event.startTime())
        return QStringLiteral("未定日期");
    QString text = event.startTime()->toString(dateTime);
    // The end shows only its time when it falls on the start's day, and its full date otherwise.
    if (event.endTime())
        text += (dayrules::sameDay(*event.startTime(), *event.endTime())
                     ? event.endTime()->toString(QStringLiteral(" - HH:mm"))
                     : event.endTime()->toString(QStringLiteral(" - yyyy-MM-dd HH:mm")));
    return text;
}

SearchIndex::SearchIndex(const QList<PlanEvent>& events, const SearchIndex& previous)
    : m_events(events)
{
    // One offset per event plus the closing end offset, the layout textOf reads.
    m_starts.reserve(events.size() + 1);
    m_text.reserve(previous.m_text.size() + 64);
    // Both lists are in store order (by id), so one walk pairs each event with its previous form.
    const QList<PlanEvent>& before = previous.m_events;
    qsizetype j = 0;
    for (const PlanEvent& event : events) {
        m_starts.append(m_text.size());
        // Skips old entries that have no counterpart: deleted events, or changed ones with a
        // smaller id. It stops at a shared copy, or at the first old id not below the new one. j
        // never moves backward, so the pairing takes one pass.
        while (j < before.size() && !sameData(before[j], event) && before[j].id() < event.id())
            ++j;
        if (j < before.size() && sameData(before[j], event)) {
            // The reused slice already carries both of its trailing newlines.
            m_text += previous.textOf(int(j++));
            continue;
        }
        // The newline after each field keeps a query word from matching across title and place, or
        // across two events, since words never contain white space. An event without a place gives
        // an empty line.
        appendFolded(m_text, event.title());
        m_text += QLatin1Char('\n');
        appendFolded(m_text, event.location().value_or(QString()));
        m_text += QLatin1Char('\n');
    }
    m_starts.append(m_text.size());
}

QStringView SearchIndex::textOf(int index) const
{
    // The slice between this event's offset and the next one.
    return QStringView(m_text).mid(m_starts[index], m_starts[index + 1] - m_starts[index]);
}

QList<int> SearchIndex::matches(QStringView query) const
{
    const QStringList words = wordsOf(query);
    if (words.isEmpty())
        return {};
    // Only the first, longest word is searched through the whole buffer. Case-sensitive matching
    // is enough because both the query and the buffer are already folded.
    const QStringMatcher first(words.first(), Qt::CaseSensitive);
    QList<int> found;
    qsizetype from = 0;
    while ((from = first.indexIn(m_text, from)) >= 0) {
        // upper_bound finds the first offset past the hit, and the entry before it is the event
        // that holds the hit. With offsets {0, 8, 15, 20}, a hit at 9 stops upper_bound at 15,
        // giving index 1.
        const int index =
            int(std::upper_bound(m_starts.cbegin(), m_starts.cend(), from) - m_starts.cbegin()) - 1;
        const QStringView text = textOf(index);
        if (std::all_of(words.cbegin() + 1, words.cend(),
                        [&](const QString& word) { return text.contains(word); }))
            found.append(index);
        // Jumping to the next event's start lists each event once, however often the word occurs
        // in it, and keeps the indices ascending.
        from = m_starts[index + 1];
    }
    return found;
}

Found find(const SearchIndex& index, QStringView query, int limit)
{
    Found found;
    for (const int i : index.matches(query)) {
        const PlanEvent& event = index.events()[i];
        found.groups[int(groupOf(event))].append(event);
    }
    for (int g = 0; g < kGroupCount; ++g) {
        // Taken before order() cuts the list, so the total still counts the rows that were cut.
        found.totals[g] = int(found.groups[g].size());
        order(found.groups[g], Group(g), limit);
    }
    return found;
}

} // namespace search
