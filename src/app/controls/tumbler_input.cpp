/*
 * Turns tumbler input into wrapped indices. Two pieces of state are kept between calls: the wheel
 * delta that has not yet made a notch, and the digit typed so far.
 */
#include "tumbler_input.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNotch = 120;

} // namespace

TumblerInput::TumblerInput(QObject* parent)
    : QObject(parent)
{}

void TumblerInput::setCount(int count)
{
    count = std::max(count, 1);
    if (count == m_count)
        return;
    m_count = count;
    resetEntry();
    emit countChanged();
}

int TumblerInput::wrapped(int index) const
{
    // Adding m_count before the second modulo wraps negatives upward: with 24 values, -1 gives 23.
    return ((index % m_count) + m_count) % m_count;
}

int TumblerInput::stepped(int index, int steps)
{
    resetEntry();
    return wrapped(index + steps);
}

int TumblerInput::wheeled(int index, int angleDeltaY)
{
    m_wheelRemainder += angleDeltaY;
    // Division truncates toward zero, so the remainder keeps its sign: 200 gives one notch and
    // leaves 80.
    const int notches = m_wheelRemainder / kNotch;
    m_wheelRemainder -= notches * kNotch;
    return stepped(index, -notches);
}

int TumblerInput::dragged(int startIndex, qreal dy, qreal stepHeight) const
{
    if (stepHeight <= 0)
        return wrapped(startIndex);
    const int steps = static_cast<int>(std::lround(dy / stepHeight));
    return wrapped(startIndex - steps);
}

int TumblerInput::typed(int index, int digit)
{
    if (digit < 0 || digit > 9 || digit >= m_count)
        return index;
    int value = digit;
    // With 24 values, 1 leaves room (10 < 24) and a following 5 makes 15; with 60 values, 7
    // completes at once because 70 is not below 60.
    if (m_entry >= 0 && m_entry * 10 + digit < m_count)
        value = m_entry * 10 + digit;
    // A leading 0 counts as the first of two digits: 0 then 5 gives 5 and completes.
    const bool twoDigits = value >= 10 || (m_entry == 0 && value == digit);
    const bool roomForMore = !twoDigits && value * 10 < m_count;
    m_entry = roomForMore ? value : -1;
    if (!roomForMore)
        emit entryCompleted();
    return value;
}

void TumblerInput::resetEntry()
{
    m_entry = -1;
}
