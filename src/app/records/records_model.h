#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the three inner tabs of the records screen show, rebuilt whenever the store publishes,
// and the store operations their cards start. "Now" is read at each rebuild.
class RecordsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // [{heading, entries: [{id, title, suffix, isCheckin, checkinDate, stripeColor}]}]
    Q_PROPERTY(QVariantList completedDays READ completedDays NOTIFY changed)
    // [{id, title, ended, count, checkedToday, labels, calendar}] in store order
    Q_PROPERTY(QVariantList habits READ habits NOTIFY changed)
    // [{id, title, hasDeadline, deadlineText, timeLeft, cardColor, textColor}] by deadline
    Q_PROPERTY(QVariantList countdowns READ countdowns NOTIFY changed)
public:
    explicit RecordsModel(QObject* parent = nullptr);

    QVariantList completedDays() const { return m_completedDays; }
    QVariantList habits() const { return m_habits; }
    QVariantList countdowns() const { return m_countdowns; }

    // Unknown ids are ignored by all of these.
    Q_INVOKABLE void checkIn(const QString& habitId);
    Q_INVOKABLE void restoreCheckin(const QString& habitId, const QDateTime& date);
    // A completed task or an ended habit becomes open again; an open one stays as it is.
    Q_INVOKABLE void restore(const QString& eventId);
    Q_INVOKABLE void deleteEvent(const QString& eventId);
    // Adds a habit named as typed; false (nothing added) for an empty name.
    Q_INVOKABLE bool addHabit(const QString& title);
    Q_INVOKABLE void rebuild();

signals:
    void changed();

private:
    QVariantList m_completedDays;
    QVariantList m_habits;
    QVariantList m_countdowns;
};
