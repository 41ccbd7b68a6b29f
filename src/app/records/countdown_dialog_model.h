#pragma once

#include "viewrules/countdown_rules.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The add and edit countdown dialogs' view model.
class CountdownDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString deadlineText READ deadlineText NOTIFY changed)
    Q_PROPERTY(QString refusalText READ refusalText NOTIFY changed)
public:
    using QObject::QObject;

    Q_INVOKABLE void startNew();
    // False when no stored event has that id.
    Q_INVOKABLE bool load(const QString& countdownId);
    Q_INVOKABLE QDateTime firstPickDay() const;
    Q_INVOKABLE QDateTime lastPickDay() const;
    Q_INVOKABLE QDateTime pickInitial() const;
    Q_INVOKABLE void pick(const QDateTime& picked);
    // Writes the countdown and returns true, or returns false (nothing written) while the name
    // or the deadline is missing.
    Q_INVOKABLE bool save();

    bool editing() const { return m_state.editing(); }
    QString title() const { return m_state.title; }
    void setTitle(const QString& title);
    QString deadlineText() const { return m_state.deadlineText(); }
    QString refusalText() const { return m_state.refusalText(); }

signals:
    void changed();

private:
    records::CountdownDialogState m_state;
};
