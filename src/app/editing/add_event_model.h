#pragma once

#include "models/plan_event.h"
#include "viewrules/start_end_picks.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The add dialog's values: a title, the two flags and an optional start and end, which once
// either is picked are both set.
class AddEventState
{
public:
    QString startText() const; // "开始时间 (可选)" or "开始: MM-dd HH:mm"
    QString endText() const;

    QDateTime startPickInitial(const QDateTime& now) const;
    QDateTime endPickInitial(const QDateTime& now) const;
    void pickStart(const QDateTime& picked);
    void pickEnd(const QDateTime& picked);

    // The new task, or nothing while the title is empty. Without a start it lies on the
    // selected day from 00:00 to 01:00.
    std::optional<PlanEvent> newEvent(const QDateTime& selectedDay) const;

    QString title;
    bool isImportant = false;
    bool isUrgent = false;
    StartEnd times;
};

// The add dialog's view model; reset() when the dialog opens.
class AddEventModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(bool important READ important WRITE setImportant NOTIFY changed)
    Q_PROPERTY(bool urgent READ urgent WRITE setUrgent NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(QDateTime firstPickDay READ firstPickDay CONSTANT)
    Q_PROPERTY(QDateTime lastPickDay READ lastPickDay CONSTANT)
public:
    using QObject::QObject;

    Q_INVOKABLE void reset();
    Q_INVOKABLE QDateTime startPickInitial() const;
    Q_INVOKABLE QDateTime endPickInitial() const;
    Q_INVOKABLE void pickStart(const QDateTime& picked);
    Q_INVOKABLE void pickEnd(const QDateTime& picked);
    // Adds the task and returns its id, or an empty text (nothing added) on an empty title. The
    // selected day is read only here.
    Q_INVOKABLE QString add();

    QString title() const { return m_state.title; }
    void setTitle(const QString& title);
    bool important() const { return m_state.isImportant; }
    void setImportant(bool important);
    bool urgent() const { return m_state.isUrgent; }
    void setUrgent(bool urgent);
    QString startText() const { return m_state.startText(); }
    QString endText() const { return m_state.endText(); }
    static QDateTime firstPickDay() { return startend::firstPickDay(); }
    static QDateTime lastPickDay() { return startend::lastPickDay(); }

signals:
    void changed();

private:
    AddEventState m_state;
};
