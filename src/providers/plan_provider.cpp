#include "plan_provider.h"

#include "boxstore/box.h"
#include "models/day_rules.h"

#include <QPointer>

#include <memory>

namespace {

QList<PlanEvent> eventsOf(const box::Box& box)
{
    QList<PlanEvent> events;
    const QList<box::Value> values = box.values();
    events.reserve(values.size());
    for (const box::Value& v : values) {
        if (auto event = PlanEvent::fromBoxObject(v.toObject()))
            events.append(*event);
    }
    return events;
}

} // namespace

PlanEventsNotifier::PlanEventsNotifier(box::Box* box, QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_state(eventsOf(*box))
{}

std::optional<PlanEvent> PlanEventsNotifier::find(const QString& id) const
{
    for (const PlanEvent& e : m_state) {
        if (e.id() == id)
            return e;
    }
    return std::nullopt;
}

std::optional<PlanEvent> PlanEventsNotifier::stored(const QString& id) const
{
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
    auto firstError = std::make_shared<QString>();
    const qsizetype total = puts.size() + removedIds.size();
    auto remaining = std::make_shared<qsizetype>(total);
    auto written = [self, firstError, remaining, done = std::move(done)](const QString& error) {
        if (firstError->isEmpty())
            *firstError = error;
        if (--*remaining > 0 || !self)
            return;
        // Writes that reached the file before a failure stay, so the list is published either way.
        if (!firstError->isEmpty())
            qWarning().noquote() << "applyChanges failed:" << *firstError;
        self->publish();
        if (done)
            done(*firstError);
    };
    if (total == 0) {
        *remaining = 1;
        written(QString());
        return;
    }
    for (const PlanEvent& event : puts)
        m_box->put(event.id(), box::Value::object(event.boxObject()), written);
    for (const QString& id : removedIds)
        m_box->remove(id, written);
}

void PlanEventsNotifier::toggleComplete(const PlanEvent& event, std::optional<QDateTime> date)
{
    addEvent(toggled(event, date));
}

PlanEvent PlanEventsNotifier::toggled(const PlanEvent& event, std::optional<QDateTime> date)
{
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
    publish();
}

void PlanEventsNotifier::publishWhenWritten(const QString& operation, const QString& id,
                                            const QString& error, const Done& done)
{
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
    m_state = eventsOf(*m_box);
    emit stateChanged();
}
