#pragma once

#include "viewrules/add_event_state.h"
#include "viewrules/pick_ranges.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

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
    static QDateTime firstPickDay() { return pickranges::planDays().first; }
    static QDateTime lastPickDay() { return pickranges::planDays().last; }

signals:
    void changed();

private:
    AddEventState m_state;
};
