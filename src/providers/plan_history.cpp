/*
 * Turns each interface change into an undoable step and writes it through the plan events notifier
 * or the reminder settings. change() first reads the records currently stored for every touched id
 * and builds a Step. The Step holds an undo writer that puts those records back and removes the
 * ids that were absent, a redo writer that repeats the change, and both record sets. undo() and
 * redo() move steps between two deques, newest last. Before writing, they check through
 * changedSince() that the store still holds what the step left. A failed write returns the step to
 * the stack it came from.
 */
#include "plan_history.h"

#include "boxstore/type_adapter.h"
#include "models/day_rules.h"
#include "models/plan_event.g.h"
#include "models/quadrant_type.h"
#include "plan_provider.h"
#include "reminder_settings_provider.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// Equal for equal content, whichever copy or reading of the record it is.
bool sameRecord(const PlanEvent& a, const PlanEvent& b)
{
    // Two copies sharing one box object are the same record, so no serialisation is needed.
    if (a.boxObject() == b.boxObject())
        return true;
    // Otherwise the two records are equal when both serialise to identical bytes. The adapter is
    // static so it is built only once.
    static const PlanEventAdapter adapter;
    box::ValueWriter left;
    box::ValueWriter right;
    adapter.write(left, *a.boxObject());
    adapter.write(right, *b.boxObject());
    return left.bytes() == right.bytes();
}

} // namespace

PlanHistory::PlanHistory(PlanEventsNotifier& events, ReminderSettingsNotifier& reminders,
                         QObject* parent)
    : QObject(parent)
    , m_events(events)
    , m_reminders(reminders)
{}

std::function<void(PlanHistory::Done)> PlanHistory::writer(const QList<PlanEvent>& puts,
                                                           const QStringList& removedIds) const
{
    // The step may outlive the notifier, so the closure keeps a guarded pointer and writes nothing
    // once the notifier is gone.
    QPointer<PlanEventsNotifier> events(&m_events);
    return [events, puts, removedIds](Done done) {
        if (events)
            events->applyChanges(puts, removedIds, std::move(done));
    };
}

QString PlanHistory::text(const QString& verb, const QString& name)
{
    return verb + QStringLiteral("「") + name + QStringLiteral("」");
}

void PlanHistory::change(const QString& text, const QList<PlanEvent>& puts,
                         const QStringList& removedIds, Notice notice, Done done)
{
    // The records as the store holds them now, writes still under way included.
    QList<PlanEvent> previous;
    // These are ids not stored now. Undoing the step removes them, which takes a new event back
    // out.
    QStringList absent;
    // Deduplicates ids, so an id that is both put and removed, or put twice, is snapshotted once.
    QSet<QString> seen;
    const auto remember = [&](const QString& id) {
        if (seen.contains(id))
            return;
        seen.insert(id);
        if (const auto stored = m_events.stored(id))
            previous.append(*stored);
        else
            absent.append(id);
    };
    for (const PlanEvent& event : puts)
        remember(event.id());
    for (const QString& id : removedIds)
        remember(id);

    // This holds only when no id is stored. For example, deleteEvent("x") for an unknown "x" gives
    // previous = [] and absent = ["x"], so the write goes through and no step is pushed.
    if (puts.isEmpty() && previous.isEmpty()) {
        // Removing what is not stored: written as asked, but nothing to undo.
        m_events.applyChanges(puts, removedIds, std::move(done));
        return;
    }
    // The undo writer puts `previous` and removes `absent`. The redo writer repeats the puts and
    // removals. before and after let move() detect later edits by others.
    auto step = std::make_shared<const Step>(Step{text,
                                                  writer(previous, absent),
                                                  writer(puts, removedIds),
                                                  {previous, absent},
                                                  {puts, removedIds}});
    // Kept even when the write fails: undoing it writes the previous records back, which is
    // right whatever part of it reached the file.
    m_events.applyChanges(puts, removedIds, std::move(done));
    // Pushing clears the redo stack, as any new change does.
    push(step);
    if (notice == Notice::snackBar)
        emit recorded(text);
}

void PlanHistory::addEvent(const PlanEvent& event)
{
    // The verb depends on whether the id is stored at this moment, including writes not yet
    // published.
    const QString verb =
        m_events.stored(event.id()) ? QStringLiteral("已修改") : QStringLiteral("已添加");
    change(text(verb, event.title()), {event});
}

void PlanHistory::deleteEvent(const QString& id)
{
    const auto stored = m_events.stored(id);
    // An unknown id gets an empty name, but change() then records no step anyway.
    change(text(QStringLiteral("已删除"), stored ? stored->title() : QString()), {}, {id});
}

void PlanHistory::toggleComplete(const PlanEvent& event, std::optional<QDateTime> date)
{
    const PlanEvent toggled = PlanEventsNotifier::toggled(event, date);
    QString verb;
    // streakDates changes only in the habit branch of toggled(), which requires a valid date, so
    // *date is set here. doneOn then reads the new state: the day present means checked in.
    if (toggled.streakDates() != event.streakDates())
        verb = dayrules::doneOn(toggled, *date) ? QStringLiteral("已打卡")
                                                : QStringLiteral("已取消打卡");
    else
        verb = toggled.isCompleted() ? QStringLiteral("已完成") : QStringLiteral("已取消完成");
    change(text(verb, event.title()), {toggled});
}

void PlanHistory::changeReminders(const QString& text, const std::function<void()>& change)
{
    // Compares whole states before and after the callback. A call that changes nothing, such as
    // enabling an already enabled rule, leaves no step.
    const ReminderSettingsState before = m_reminders.state();
    change();
    const ReminderSettingsState after = m_reminders.state();
    if (after == before)
        return;
    QPointer<ReminderSettingsNotifier> reminders(&m_reminders);
    // Builds a writer that sets the whole saved state. It reports success at once because setState
    // does not wait for its write. Its empty Records never make changedSince refuse it.
    const auto setTo = [reminders](const ReminderSettingsState& state) {
        return [reminders, state](Done done) {
            if (reminders)
                reminders->setState(state);
            done(QString());
        };
    };
    push(std::make_shared<const Step>(Step{text, setTo(before), setTo(after), {}, {}}));
    emit recorded(text);
}

QString PlanHistory::movedText(const PlanEvent& before, const PlanEvent& after)
{
    const QuadrantType to = quadrant::of(after);
    if (quadrant::of(before) != to)
        return text(QStringLiteral("已移动到"), quadrant::label(to));
    return text(QStringLiteral("已移动"), after.title());
}

void PlanHistory::undo()
{
    move(m_undo, m_redo, true);
}

void PlanHistory::redo()
{
    move(m_redo, m_undo, false);
}

void PlanHistory::push(std::shared_ptr<const Step> step)
{
    m_undo.push_back(std::move(step));
    // Past kMaxSteps (100), the oldest step is dropped from the front.
    if (qsizetype(m_undo.size()) > kMaxSteps)
        m_undo.pop_front();
    m_redo.clear();
    emit stepsChanged();
}

void PlanHistory::move(Steps& from, Steps& to, bool undoing)
{
    if (from.empty())
        return;
    std::shared_ptr<const Step> step = from.back();
    from.pop_back();
    // An undo checks the step's after records and a redo its before records, since each is what
    // the store should still hold. A refused step has already been popped and is not pushed to
    // `to`, so it is dropped.
    if (const auto changed = changedSince(undoing ? step->after : step->before)) {
        emit stepsChanged();
        emit refused(*changed, undoing);
        return;
    }
    to.push_back(step);
    emit stepsChanged();
    // Listeners hear of the undo or redo before its write completes.
    emit undoing ? undone(step->text) : redone(step->text);

    QPointer<PlanHistory> self(this);
    // If the write fails and this history still exists, putBack() moves the step back.
    const auto written = [self, step, undoing](const QString& error) {
        // Offered again, so it can be retried: writing a step's records twice is harmless.
        if (!error.isEmpty() && self)
            self->putBack(step, undoing);
    };
    (undoing ? step->undo : step->redo)(written);
}

std::optional<QString> PlanHistory::changedSince(const Records& records) const
{
    // The last put of an id is what the step left.
    QSet<QString> seen;
    // Walks backwards, so for puts [A v1, A v2] only v2 is compared with the store.
    for (auto it = records.puts.crbegin(); it != records.puts.crend(); ++it) {
        const PlanEvent& event = *it;
        if (seen.contains(event.id()))
            continue;
        seen.insert(event.id());
        const auto stored = m_events.stored(event.id());
        // Gives the stored title when the record differs, or the step's own title when the record
        // has been deleted.
        if (!stored || !sameRecord(*stored, event))
            return stored ? stored->title() : event.title();
    }
    // A removed id that is stored again was re-added since.
    for (const QString& id : records.removedIds) {
        if (const auto stored = m_events.stored(id))
            return stored->title();
    }
    return std::nullopt;
}

void PlanHistory::putBack(const std::shared_ptr<const Step>& step, bool undoing)
{
    Steps& from = undoing ? m_undo : m_redo;
    Steps& to = undoing ? m_redo : m_undo;
    // Removes the step wherever it sits in the destination stack, then puts it on top of its
    // source stack so it can be offered again.
    to.erase(std::remove(to.begin(), to.end(), step), to.end());
    from.push_back(step);
    emit stepsChanged();
}
