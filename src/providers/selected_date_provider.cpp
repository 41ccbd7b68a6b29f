/*
 * Holds the selected day, starting from the injected clock; each value passes through
 * dayrules::day, and valueChanged fires only on a change or from republish.
 */
#include "selected_date_provider.h"

#include "models/day_rules.h"

SelectedDateProvider::SelectedDateProvider(const Clock& now, QObject* parent)
    : QObject(parent)
    , m_now(now)
    , m_value(dayrules::day(now()))
{}

void SelectedDateProvider::setValue(const QDateTime& day)
{
    if (!day.isValid())
        return;
    // Converted to local time first, so an instant given in another zone is read as a local day.
    const QDateTime midnight = dayrules::day(day.toLocalTime());
    if (midnight == m_value)
        return;
    m_value = midnight;
    emit valueChanged();
}

void SelectedDateProvider::selectToday()
{
    setValue(m_now());
}

void SelectedDateProvider::republish()
{
    emit valueChanged();
}
