#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Turns the wheel, a drag and typed digits into whole steps of a tumbler of `count` values
// that wraps around (hours, minutes). A step up shows the value before, as on the drum.
class TumblerInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)

public:
    explicit TumblerInput(QObject* parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    // The index `steps` values on (an arrow key is one); forgets typed digits.
    Q_INVOKABLE int stepped(int index, int steps);
    // The index after a wheel turn; a notch is 120, and a touchpad's smaller deltas add up
    // until they make one.
    Q_INVOKABLE int wheeled(int index, int angleDeltaY);
    // The index a drag has reached: whole steps of stepHeight that follow the pointer from
    // where it was pressed (down shows earlier values).
    Q_INVOKABLE int dragged(int startIndex, qreal dy, qreal stepHeight) const;
    // The index after typing a digit: a digit after one that left room makes a two-digit
    // value when it fits ("1" "5" is 15 of 24); otherwise it starts anew. Emits entryCompleted
    // when no further digit could be appended.
    Q_INVOKABLE int typed(int index, int digit);
    // Forgets typed digits: the next digit starts a new value.
    Q_INVOKABLE void resetEntry();

signals:
    void countChanged();
    // The typed digits make a whole value.
    void entryCompleted();

private:
    int wrapped(int index) const;

    int m_count = 1;
    int m_wheelRemainder = 0;
    // The value typed so far, or -1 when no digit awaits a second one.
    int m_entry = -1;
};
