#pragma once

#include "viewrules/habit_streaks_rules.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The habit edit dialog's view model: opens on a stored habit; "now" is read at each step.
class HabitEditModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
public:
    using QObject::QObject;

    // False when no stored event has that id.
    Q_INVOKABLE bool load(const QString& habitId);
    Q_INVOKABLE QDateTime startPickInitial() const;
    Q_INVOKABLE QDateTime endPickInitial() const;
    Q_INVOKABLE void pickStart(const QDateTime& picked);
    Q_INVOKABLE void pickEnd(const QDateTime& picked);
    // Writes the copy and returns true, or returns false (nothing written) on an empty name.
    Q_INVOKABLE bool save();

    QString title() const { return m_state ? m_state->title : QString(); }
    void setTitle(const QString& title);
    QString startText() const { return m_state ? m_state->startText() : QString(); }
    QString endText() const { return m_state ? m_state->endText() : QString(); }

signals:
    void changed();

private:
    std::optional<records::HabitEditState> m_state;
};
