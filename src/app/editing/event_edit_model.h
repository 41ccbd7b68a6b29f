#pragma once

#include "models/day_rules.h"
#include "models/plan_event.h"
#include "viewrules/start_end_picks.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The working values of the event edit dialog, taken when it opens, and what saving them
// writes. The board treats a habit's times as per day; the calendar form edits its own times.
class EventEditState
{
public:
    EventEditState(PlanEvent event, const QDateTime& selectedDay, dayrules::HabitTimes form);

    const PlanEvent& event() const { return m_event; }
    // A countdown's pickers offer only a time, on the selected day.
    bool timeOnly() const { return m_event.isCountdown(); }
    // Whether the times are stored as the selected day's plan rather than as the event's own.
    bool timesPerDay() const;

    QString deadlineText() const; // "截止时间: MM-dd HH:mm", or empty
    QString startText() const;
    QString endText() const;

    QDateTime startPickInitial(const QDateTime& now) const;
    QDateTime endPickInitial(const QDateTime& now) const;
    void pickStart(const QDateTime& picked);
    void pickEnd(const QDateTime& picked);

    // The copy that "保存" writes, or nothing while the title is empty.
    std::optional<PlanEvent> saved() const;

    QString title;
    QString location;
    bool isImportant;
    bool isUrgent;
    StartEnd times;

private:
    PlanEvent m_event;
    QDateTime m_selectedDay;
    dayrules::HabitTimes m_form;
};

// The edit dialog's view model: opens on an event of the store, with the selected day read once.
class EventEditModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool calendarForm MEMBER m_calendarForm NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY changed)
    Q_PROPERTY(bool important READ important WRITE setImportant NOTIFY changed)
    Q_PROPERTY(bool urgent READ urgent WRITE setUrgent NOTIFY changed)
    Q_PROPERTY(bool timeOnly READ timeOnly NOTIFY changed)
    Q_PROPERTY(QString deadlineText READ deadlineText NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(QDateTime firstPickDay READ firstPickDay CONSTANT)
    Q_PROPERTY(QDateTime lastPickDay READ lastPickDay CONSTANT)
public:
    using QObject::QObject;

    // Takes the working values from the stored event; false when no event has that id.
    Q_INVOKABLE bool load(const QString& eventId);
    Q_INVOKABLE QDateTime startPickInitial() const;
    Q_INVOKABLE QDateTime endPickInitial() const;
    Q_INVOKABLE void pickStart(const QDateTime& picked);
    Q_INVOKABLE void pickEnd(const QDateTime& picked);
    // Writes the copy and returns true, or returns false (nothing written) on an empty title.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void deleteEvent();

    bool loaded() const { return m_state.has_value(); }
    QString title() const;
    void setTitle(const QString& title);
    QString location() const;
    void setLocation(const QString& location);
    bool important() const;
    void setImportant(bool important);
    bool urgent() const;
    void setUrgent(bool urgent);
    bool timeOnly() const;
    QString deadlineText() const;
    QString startText() const;
    QString endText() const;
    static QDateTime firstPickDay() { return startend::firstPickDay(); }
    static QDateTime lastPickDay() { return startend::lastPickDay(); }

signals:
    void changed();

private:
    template<typename Change> void change(Change&& apply);

    bool m_calendarForm = false;
    std::optional<EventEditState> m_state;
};
