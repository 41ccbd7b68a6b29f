#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

// The day shown by the board, the calendar and the timeline: always a local midnight.
// Initially today; never reset when midnight passes.
class SelectedDateProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime value READ value WRITE setValue NOTIFY valueChanged)
public:
    using Clock = std::function<QDateTime()>;
    explicit SelectedDateProvider(const Clock& now, QObject* parent = nullptr);

    QDateTime value() const { return m_value; }
    // Stores the local midnight of the given date-time's year, month and day.
    void setValue(const QDateTime& day);
    // Selects today (the clock's local date at 00:00).
    Q_INVOKABLE void selectToday();
    // The local zone changed: the same day, whose midnight is now another instant.
    void republish();

signals:
    void valueChanged();

private:
    Clock m_now;
    QDateTime m_value;
};
