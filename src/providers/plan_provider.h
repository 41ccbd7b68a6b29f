#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace box {
class Box;
class BoxKey;
} // namespace box

// The single owner of the list of plan events. Every operation writes through to the plan
// events box and publishes a new list only once its write has completed; operations are
// applied in the order they were started.
class PlanEventsNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
public:
    // Called once an operation has completed: with an empty text after the new list is
    // published, or with the write's error (the list then stays as it was).
    using Done = std::function<void(const QString& error)>;

    explicit PlanEventsNotifier(box::Box* box, QObject* parent = nullptr);

    // All plan events in the box's key order (ids ascending by UTF-16 code units).
    const QList<PlanEvent>& state() const { return m_state; }
    int count() const { return int(m_state.size()); }
    std::optional<PlanEvent> find(const QString& id) const;
    // The record as the box holds it now, including writes not yet published.
    std::optional<PlanEvent> stored(const QString& id) const;

    // Adds the event, or replaces the stored one with the same id.
    void addEvent(const PlanEvent& event, Done done = {});
    // Only the id counts; deleting an id that is not stored writes nothing.
    void deleteEvent(const PlanEvent& event);
    // Puts every event, then removes every id, and publishes once after the last write has
    // completed. `done` gets the first write's error, if any; the list published then holds
    // what did reach the file.
    void applyChanges(const QList<PlanEvent>& puts, const QStringList& removedIds, Done done = {});
    // A habit given a date checks that day in or out; everything else flips isCompleted.
    void toggleComplete(const PlanEvent& event, std::optional<QDateTime> date = std::nullopt);
    // The event as toggleComplete writes it.
    static PlanEvent toggled(const PlanEvent& event, std::optional<QDateTime> date = std::nullopt);

    // Publishes the box's list again, as read after a change of the local time zone.
    void republish();

signals:
    // Once per completed operation, even when nothing changed, and by republish().
    void stateChanged();

private:
    void publishWhenWritten(const QString& operation, const QString& id, const QString& error,
                            const Done& done = {});
    void publish();
    void readAll();
    bool readChanged(const QList<box::BoxKey>& keys);

    box::Box* m_box;
    QList<PlanEvent> m_state;
    bool m_keyedByIds = true; // every event is stored under its id, so m_state is in id order
};
