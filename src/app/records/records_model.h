#pragma once

#include "completed_tasks_model.h"
#include "countdown_list_model.h"
#include "habit_streaks_model.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the three inner tabs of the records screen show, each list following the store, and the
// store operations their cards start.
class RecordsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CompletedTasksModel* completedTasks READ completedTasks CONSTANT)
    Q_PROPERTY(HabitStreaksModel* habits READ habits CONSTANT)
    Q_PROPERTY(CountdownListModel* countdowns READ countdowns CONSTANT)
public:
    explicit RecordsModel(QObject* parent = nullptr);

    CompletedTasksModel* completedTasks() { return &m_completedTasks; }
    HabitStreaksModel* habits() { return &m_habits; }
    CountdownListModel* countdowns() { return &m_countdowns; }

    // Unknown ids are ignored by all of these.
    Q_INVOKABLE void checkIn(const QString& habitId);
    Q_INVOKABLE void restoreCheckin(const QString& habitId, const QDateTime& date);
    // A completed task or an ended habit becomes open again; an open one stays as it is.
    Q_INVOKABLE void restore(const QString& eventId);
    Q_INVOKABLE void deleteEvent(const QString& eventId);
    // Adds a habit named as typed; false (nothing added) for an empty name.
    Q_INVOKABLE bool addHabit(const QString& title);

private:
    CompletedTasksModel m_completedTasks;
    HabitStreaksModel m_habits;
    CountdownListModel m_countdowns;
};
