#pragma once

#include "providers/app_boxes.h"
#include "sync/sync_engine.h"

#include <QTemporaryDir>
#include <QTest>

#include <optional>

// One documents folder with its plan and its sync state, set up for one task list.
class SyncDevice
{
public:
    explicit SyncDevice(const SyncSettings& settings)
    {
        box::OpenError error;
        QVERIFY2(m_boxes.open(m_dir.path(), &error), qPrintable(error.message));
        box::Box* stateBox = m_boxes.store->openBox(SyncState::kBoxName, &error);
        QVERIFY2(stateBox, qPrintable(error.message));
        m_state.emplace(stateBox);
        m_local.emplace(m_boxes.planEvents);
        m_state->setSettings(settings);
    }

    SyncReport sync(DavTransport& transport, SyncOptions options = {})
    {
        return SyncEngine(transport, *m_state, *m_local, std::move(options)).run();
    }

    void put(const PlanEvent& event) { QCOMPARE(m_local->apply({event}, {}), QString()); }
    void remove(const QString& id) { QCOMPARE(m_local->apply({}, {id}), QString()); }
    std::optional<PlanEvent> event(const QString& id) const
    {
        return PlanEvent::fromBoxObject(m_boxes.planEvents->get(id).toObject());
    }
    QList<PlanEvent> events() const { return m_local->events(); }
    QStringList titles() const
    {
        QStringList titles;
        for (const PlanEvent& e : events())
            titles << e.title();
        titles.sort();
        return titles;
    }
    SyncLocal& local() { return *m_local; }
    SyncState& state() { return *m_state; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    AppBoxes m_boxes;
    std::optional<SyncState> m_state;
    std::optional<BoxSyncLocal> m_local;
};
