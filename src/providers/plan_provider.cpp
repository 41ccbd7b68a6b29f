/*
 * Keeps an in-memory list of plan events that mirrors the plan events box. Writes go to the box
 * with completion callbacks, and each callback republishes the list by taking the box's changed
 * keys. When every event is stored under its own text id, the list is in id order. Changed keys
 * are then patched in by binary search. Otherwise, or when the box reports that everything
 * changed, the list is read whole. m_keyedByIds records which case holds and is recomputed on
 * every full read.
 */
#include "plan_provider.h"

#include "boxstore/box.h"
#include "models/day_rules.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

// The key must be text and equal the event's id, which is what keeps the list sorted by id.
bool isKeyedById(const box::BoxKey& key, const PlanEvent& event)
{
    return key.isText() && key.text() == event.id();
}

// lower_bound by id. It is only valid while the list is sorted, that is, while m_keyedByIds is
// true.
QList<PlanEvent>::const_iterator firstNotBefore(const QList<PlanEvent>& events, const QString& id)
{
    return std::lower_bound(events.cbegin(), events.cend(), id,
                            [](const PlanEvent& e, const QString& id) { return e.id() < id; });
}

} // namespace

PlanEventsNotifier::PlanEventsNotifier(box::Box* box, QObject* parent)
    : QObject(parent)
    , m_box(box)
{
    // Drains pending change keys so that the first publish() only sees changes made after this
    // read.
    m_box->takeChanges();
    readAll();
}

std::optional<PlanEvent> PlanEventsNotifier::find(const QString& id) const
{
    // Binary search when sorted; otherwise a linear scan.
    if (m_keyedByIds) {
        const auto it = firstNotBefore(m_state, id);
        if (it != m_state.cend() && it->id() == id)
            return *it;
        return std::nullopt;
    }
    for (const PlanEvent& e : m_state) {
        if (e.id() == id)
            return e;
    }
    return std::nullopt;
}

std::optional<PlanEvent> PlanEventsNotifier::stored(const QString& id) const
{
    // Reads the box itself, not m_state, so unpublished writes are seen.
    return PlanEvent::fromBoxObject(m_box->get(id).toObject());
}

void PlanEventsNotifier::addEvent(const PlanEvent& event, Done done)
{
    QPointer<PlanEventsNotifier> self(this);
    const QString id = event.id();
    m_box->put(id, box::Value::object(event.boxObject()),
               [self, id, done = std::move(done)](const QString& error) {
                   if (self)
                       self->publishWhenWritten(QStringLiteral("addEvent"), id, error, done);
               });
}

void PlanEventsNotifier::deleteEvent(const PlanEvent& event)
{
    QPointer<PlanEventsNotifier> self(this);
    const QString id = event.id();
    m_box->remove(id, [self, id](const QString& error) {
        if (self)
            self->publishWhenWritten(QStringLiteral("deleteEvent"), id, error);
    });
}

void PlanEventsNotifier::applyChanges(const QList<PlanEvent>& puts, const QStringList& removedIds,
                                      Done done)
{
    QPointer<PlanEventsNotifier> self(this);
    // remaining starts at the number of writes, and each call of `written` decrements it. Only the
    // call that brings it to zero publishes: with 2 puts and 1 removal, the third call publishes.
    // firstError keeps the first non-empty error.
    auto firstError = std::make_shared<QString>();
    const qsizetype total = puts.size() + removedIds.size();
    auto remaining = std::make_shared<qsizetype>(total);
    auto written = [self, firstError, remaining, done = std::move(done)](const QString& error) {
        if (firstError->isEmpty())
            *firstError = error;
        // When the notifier is gone, `done` is never called.
        if (--*remaining > 0 || !self)
            return;
        // Writes that reached the file before a failure stay, so the list is published either way.
        if (!firstError->isEmpty())
            qWarning().noquote() << "applyChanges failed:" << *firstError;
        self->publish();
        if (done)
            done(*firstError);
    };
    // An empty change sets remaining to 1, so the single direct call reaches zero, publishes once
    // and gives `done` an empty error.
    if (total == 0) {
        *remaining = 1;
        written(QString());
        return;
    }
    QList<box::Box::Write> writes;
    writes.reserve(total);
    for (const PlanEvent& event : puts)
        writes.append({event.id(), box::Value::object(event.boxObject())});
    // A null value means removal of that key.
    for (const QString& id : removedIds)
        writes.append({id, std::nullopt});
    m_box->writeAll(writes, written);
}

void PlanEventsNotifier::toggleComplete(const PlanEvent& event, std::optional<QDateTime> date)
{
    addEvent(toggled(event, date));
}

PlanEvent PlanEventsNotifier::toggled(const PlanEvent& event, std::optional<QDateTime> date)
{
    // Toggles a habit's day: if that day is already in the streak it is removed (check out),
    // otherwise it is appended (check in).
    if (event.isHabit() && date && date->isValid()) {
        const QDateTime day = dayrules::day(*date);
        QList<QDateTime> days = event.streakDates().value_or(QList<QDateTime>());
        const auto removed =
            days.removeIf([&](const QDateTime& d) { return dayrules::sameDay(d, day); });
        if (removed == 0)
            days.append(day);
        return event.copyWith({.streakDates = days});
    }
    return event.copyWith({.isCompleted = !event.isCompleted()});
}

void PlanEventsNotifier::republish()
{
    // Discards the pending change keys because the whole box is read again.
    m_box->takeChanges();
    readAll();
    emit stateChanged();
}

void PlanEventsNotifier::publishWhenWritten(const QString& operation, const QString& id,
                                            const QString& error, const Done& done)
{
    // A failed write skips the publish, but `done` still receives the error.
    if (!error.isEmpty()) {
        // The box has rolled its memory back; the published list stays as it was.
        qWarning().noquote() << operation << id << "failed:" << error;
    } else {
        publish();
    }
    if (done)
        done(error);
}

void PlanEventsNotifier::publish()
{
    const box::Box::Changes changes = m_box->takeChanges();
    // Reads everything when the box reports all changed, when the list is not in id order, or when
    // a changed key cannot be patched.
    if (changes.all || !m_keyedByIds || !readChanged(changes.keys))
        readAll();
    emit stateChanged();
}

// The list shares every event's data with the box.
void PlanEventsNotifier::readAll()
{
    m_state.clear();
    m_state.reserve(qsizetype(m_box->entries().size()));
    // Assumes sorted order until an entry proves otherwise. Entries that are not plan events are
    // skipped.
    m_keyedByIds = true;
    for (const auto& [key, value] : m_box->entries()) {
        if (auto event = PlanEvent::fromBoxObject(value.toObject())) {
            m_keyedByIds = m_keyedByIds && isKeyedById(key, *event);
            m_state.append(*event);
        }
    }
}

// Updates the list where the box changed: with every event stored under its id the list is in id
// order, so each change is found by a binary search. Returns false, leaving the list to be read
// whole, for an event that is not stored under its id.
bool PlanEventsNotifier::readChanged(const QList<box::BoxKey>& keys)
{
    for (const box::BoxKey& key : keys) {
        // A non-text key cannot be located by id, so the caller reads the list whole.
        if (!key.isText())
            return false;
        const auto found = firstNotBefore(m_state, key.text());
        // `at` is either the event's index or the position that keeps id order on insertion.
        const qsizetype at = found - m_state.cbegin();
        const bool listed = found != m_state.cend() && found->id() == key.text();
        // A null event means the key was removed, or it holds no plan event.
        const auto event = PlanEvent::fromBoxObject(m_box->get(key).toObject());
        if (event && !isKeyedById(key, *event))
            return false;
        // Replaces the event, inserts it in order, or drops it, depending on whether it is listed
        // and still stored.
        if (event && listed)
            m_state[at] = *event;
        else if (event)
            m_state.insert(at, *event);
        else if (listed)
            m_state.remove(at);
    }
    return true;
}
