/*
 * Lists every event in the plan box and applies one batch of puts and removals, flushing once at
 * the end.
 */
#include "sync_local.h"

#include "boxstore/box.h"

QList<PlanEvent> BoxSyncLocal::events() const
{
    QList<PlanEvent> events;
    for (const box::Value& value : m_box->values()) {
        if (const auto event = PlanEvent::fromBoxObject(value.toObject()))
            events.append(*event);
    }
    return events;
}

QString BoxSyncLocal::apply(const QList<PlanEvent>& puts, const QStringList& removedIds)
{
    QString failure;
    // Keeps only the first error reported by any put or remove, so the batch goes on after a
    // failure and the caller gets one reason.
    const auto note = [&failure](const QString& error) {
        if (!error.isEmpty() && failure.isEmpty())
            failure = error;
    };
    for (const PlanEvent& event : puts)
        m_box->put(event.id(), box::Value::object(event.boxObject()), note);
    for (const QString& id : removedIds)
        m_box->remove(id, note);
    m_box->flush();
    return failure;
}
