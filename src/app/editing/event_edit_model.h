#pragma once

#include "viewrules/event_edit_state.h"
#include "viewrules/pick_ranges.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The edit dialog's view model: opens on an event of the store, with the selected day read once.
class EventEditModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool calendarForm MEMBER m_calendarForm NOTIFY changed)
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
    static QDateTime firstPickDay() { return pickranges::planDays().first; }
    static QDateTime lastPickDay() { return pickranges::planDays().last; }

signals:
    void changed();

private:
    template<typename Change> void change(Change&& apply);

    bool m_calendarForm = false;
    std::optional<EventEditState> m_state;
};
