#pragma once

#include "services/quickinput/quick_add.h"
#include "viewrules/start_end_picks.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The quick-input confirmation sheet's values: filled from the bar's phrase by open(), changed by
// the fields and the pickers, and added as a new task by confirm(). It also shows how the phrase
// was read: the recognised words and the day as 「12月24日 周四 20:00」.
class SmartInputModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(bool important READ important WRITE setImportant NOTIFY changed)
    Q_PROPERTY(bool urgent READ urgent WRITE setUrgent NOTIFY changed)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY changed)
    Q_PROPERTY(QDateTime start READ start NOTIFY changed)
    Q_PROPERTY(QDateTime end READ end NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    // The typed phrase in pieces {"text", "recognised"}.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    // 「重复: 每周一，先添加第一次」, or empty when the phrase named no repeat.
    Q_PROPERTY(QString repeatText READ repeatText NOTIFY changed)
    Q_PROPERTY(QDateTime lastPickDay READ lastPickDay CONSTANT)
public:
    using QObject::QObject;

    // Parses the trimmed phrase and fills the sheet; false (nothing changed) for a blank phrase.
    // "Now" and the selected day are read here, once.
    Q_INVOKABLE bool open(const QString& text);
    // The pickers offer today (read when asked) to 2100-01-01.
    Q_INVOKABLE QDateTime firstPickDay() const;
    // A later start pushes the end to start + 1 h; an earlier end pulls the start to end - 1 h.
    // Where the end's pickers open: the end, else an hour after the start.
    Q_INVOKABLE QDateTime endPickInitial() const;
    Q_INVOKABLE void pickStart(const QDateTime& picked);
    Q_INVOKABLE void pickEnd(const QDateTime& picked);
    // Adds the task without waiting for the write; returns its id.
    Q_INVOKABLE QString confirm();

    QString title() const { return m_values.title; }
    void setTitle(const QString& title);
    bool important() const { return m_values.isImportant; }
    void setImportant(bool important);
    bool urgent() const { return m_values.isUrgent; }
    void setUrgent(bool urgent);
    QString location() const { return m_values.location; }
    void setLocation(const QString& location);
    QDateTime start() const { return m_values.start; }
    QDateTime end() const { return m_values.end; }
    QString startText() const;
    QString endText() const;
    QVariantList segments() const { return m_segments; }
    QString repeatText() const { return m_repeatText; }
    static QDateTime lastPickDay();

    const QuickAddValues& values() const { return m_values; }

signals:
    void changed();

private:
    template<typename T> void assign(T& field, const T& value);
    StartEnd times() const;
    void setTimes(const StartEnd& next);

    QuickAddValues m_values;
    QVariantList m_segments;
    QString m_repeatText;
    QDate m_today;
};
