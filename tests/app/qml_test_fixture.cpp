/*
 * Implements the QML test fixture: one ScratchApp whose clock returns m_now, plus an AppSync made
 * the current one for as long as the fixture lives. Tests move the clock with setNow, clear the
 * boxes with reset, and put events in and read them back with addEvent and event. reset and
 * addEvent both call flush before they return, so QML sees the data already written.
 */
#include "qml_test_fixture.h"

#include "app/sync/app_sync.h"
#include "providers/plan_provider.h"
#include "providers/selected_date_provider.h"
#include "support/plan_event_fields.h"

#include <QTimeZone>

#include <algorithm>

namespace {

// A missing or invalid value gives nullopt, so a field left out of the QML map stores no time; a
// valid one is turned into local time.
std::optional<QDateTime> optionalDate(const QVariant& v)
{
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? std::optional(dt.toLocalTime()) : std::nullopt;
}

} // namespace

QmlTestFixture::QmlTestFixture()
    : m_now(QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::LocalTime))
    , m_app([this] { return m_now; })
{
    // Without its boxes the fixture is of no use to any test, so failing here ends the run.
    if (!m_app.isOpen())
        qFatal("cannot open the test boxes: %s", qPrintable(m_app.error()));
    // AppSync is built over the store box and the plan events store, and is registered as current
    // until the destructor clears it.
    m_sync = std::make_unique<AppSync>(*m_app.boxes().store, m_app.scope().planEvents());
    AppSync::setCurrent(m_sync.get());
}

QmlTestFixture::~QmlTestFixture()
{
    // Cleared in the destructor body, which runs before m_sync is destroyed, so the current
    // pointer does not outlive its object.
    AppSync::setCurrent(nullptr);
}

void QmlTestFixture::setNow(const QDateTime& now)
{
    // Kept in local time, as the dates addEvent stores are.
    m_now = now.toLocalTime();
    emit nowChanged();
}

void QmlTestFixture::reset()
{
    // Removes every key straight from the boxes.
    for (const box::BoxKey& key : m_app.boxes().planEvents->keys())
        m_app.boxes().planEvents->remove(key);
    for (const box::BoxKey& key : m_app.boxes().settings->keys())
        m_app.boxes().settings->remove(key);
    // One more write through the store so its listeners see the empty list.
    m_app.scope().planEvents().deleteEvent(PlanEvent({.id = QStringLiteral("-"), .title = {}}));
    flush();
    m_app.scope().selectedDate().selectToday();
}

QString QmlTestFixture::addEvent(const QVariantMap& f)
{
    PlanEvent::Init init;
    // id and location are set only when given, so a missing id keeps the default from
    // PlanEvent::Init and a missing location stays unset rather than becoming an empty string.
    if (f.contains(QStringLiteral("id")))
        init.id = f.value(QStringLiteral("id")).toString();
    init.title = f.value(QStringLiteral("title")).toString();
    init.startTime = optionalDate(f.value(QStringLiteral("startTime")));
    init.endTime = optionalDate(f.value(QStringLiteral("endTime")));
    if (f.contains(QStringLiteral("location")))
        init.location = f.value(QStringLiteral("location")).toString();
    init.isImportant = f.value(QStringLiteral("isImportant")).toBool();
    init.isUrgent = f.value(QStringLiteral("isUrgent")).toBool();
    init.isCompleted = f.value(QStringLiteral("isCompleted")).toBool();
    // Missing flags read as false and a missing sortOrder as 0.
    init.sortOrder = f.value(QStringLiteral("sortOrder")).toLongLong();
    init.isHabit = f.value(QStringLiteral("isHabit")).toBool();
    if (f.contains(QStringLiteral("streakDates"))) {
        QList<QDateTime> days;
        for (const QVariant& d : f.value(QStringLiteral("streakDates")).toList())
            days.append(d.toDateTime().toLocalTime());
        init.streakDates = days;
    }
    if (f.contains(QStringLiteral("habitExceptions"))) {
        HabitExceptions plans;
        const QVariantMap byDay = f.value(QStringLiteral("habitExceptions")).toMap();
        for (auto it = byDay.begin(); it != byDay.end(); ++it) {
            const QVariantMap plan = it.value().toMap();
            plans.set(it.key(), {optionalDate(plan.value(QStringLiteral("startTime"))),
                                 optionalDate(plan.value(QStringLiteral("endTime")))});
        }
        init.habitExceptions = plans;
    }
    init.isCountdown = f.value(QStringLiteral("isCountdown")).toBool();
    init.deadline = optionalDate(f.value(QStringLiteral("deadline")));
    // The returned id is the event's own, whether the map gave one or not; flush runs first so it
    // is already stored.
    const PlanEvent event(std::move(init));
    m_app.scope().planEvents().addEvent(event);
    flush();
    return event.id();
}

QVariantMap QmlTestFixture::event(const QString& id)
{
    const auto e = m_app.scope().planEvents().find(id);
    // An unknown id gives an empty map, which QML can test for.
    return e ? planEventFields(*e) : QVariantMap();
}

int QmlTestFixture::eventCount()
{
    return m_app.scope().planEvents().count();
}

void QmlTestFixture::flush()
{
    m_app.boxes().planEvents->flush();
    m_app.boxes().settings->flush();
}

int QmlTestFixture::popupCount(QObject* root) const
{
    // findChildren searches recursively, so popups at any depth count, and inherits matches
    // QQuickPopup and its subclasses by class name.
    const auto descendants = root->findChildren<QObject*>();
    return int(std::count_if(descendants.begin(), descendants.end(), [](const QObject* object) {
        return object->inherits("QQuickPopup");
    }));
}
