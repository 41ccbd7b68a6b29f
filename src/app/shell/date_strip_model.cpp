/*
 * Holds a 181-day window whose first slot is local midnight 90 days before a chosen day, and
 * serves each slot's date, weekday, day number and month to a list view. Scroll offsets and the
 * slider value convert through the fixed 68-pixel slot width: the slider is offset/68 and a moved
 * slider asks for slider*68. resetWindow re-centres the window and sets the slider to 90. A new
 * start date emits dataChanged for every row, because every slot then shows a different day.
 */
#include "date_strip_model.h"

#include "providers/provider_scope.h"

#include <QLocale>

#include <algorithm>

namespace {

QDateTime midnight(const QDate& date)
{
    // Slots are pinned to local midnight, so the same day always yields an equal start date
    // whatever its time of day.
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}

// Weekday and month names stay in the formatter's fallback English, unlike the rest of the UI.
const QLocale& nameLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

DateStripModel::DateStripModel(QObject* parent)
    : QAbstractListModel(parent)
{
    const ProviderScope* scope = ProviderScope::current();
    // Without a provider scope the system clock decides the first centre day.
    resetWindow(scope ? scope->clock()() : QDateTime::currentDateTime());
}

int DateStripModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTotalDays;
}

QDateTime DateStripModel::dayAt(int slot) const
{
    return midnight(m_startDate.date().addDays(slot));
}

QVariant DateStripModel::data(const QModelIndex& index, int role) const
{
    // Rows from 181 up return an empty value; indexes outside the window are not clamped.
    if (!index.isValid() || index.row() >= kTotalDays)
        return {};
    const QDateTime day = dayAt(index.row());
    switch (role) {
    case DayRole:
        return day;
    case WeekdayRole:
        return nameLocale().toString(day.date(), QStringLiteral("ddd"));
    case DayNumberRole:
        return day.date().day();
    case MonthRole:
        return nameLocale().toString(day.date(), QStringLiteral("MMM"));
    default:
        return {};
    }
}

QHash<int, QByteArray> DateStripModel::roleNames() const
{
    return {{DayRole, "day"},
            {WeekdayRole, "weekday"},
            {DayNumberRole, "dayNumber"},
            {MonthRole, "month"}};
}

QDateTime DateStripModel::windowStartFor(const QDateTime& day)
{
    return midnight(day.date().addDays(-kDaysEachSide));
}

void DateStripModel::resetWindow(const QDateTime& day)
{
    const QDateTime start = windowStartFor(day);
    if (start != m_startDate) {
        m_startDate = start;
        if (rowCount() > 0)
            emit dataChanged(index(0), index(kTotalDays - 1));
    }
    // The slider is reset to the centre even when the start date did not change.
    setSliderValue(kDaysEachSide);
}

int DateStripModel::indexOf(const QDateTime& day) const
{
    // Counts whole calendar days, ignoring time. For example, a start of 1 March and a day of 3
    // March 18:00 give 2; an earlier day gives a negative number.
    return int(m_startDate.date().daysTo(day.date()));
}

bool DateStripModel::inWindow(const QDateTime& day) const
{
    const int n = indexOf(day);
    return n >= 0 && n < kTotalDays;
}

qreal DateStripModel::centringOffset(int n, qreal windowWidth, qreal maxExtent)
{
    // The slot's left edge, less half the window, plus half a slot. For n=90 in a 680-wide window:
    // 6120 − 340 + 34 = 5814. The result is then clamped to 0…maxExtent, with a negative extent
    // treated as 0.
    const qreal offset = n * kItemWidth - windowWidth / 2 + kItemWidth / 2;
    return std::clamp(offset, 0.0, std::max(0.0, maxExtent));
}

qreal DateStripModel::centreOffset(qreal windowWidth, qreal maxExtent)
{
    return centringOffset(kDaysEachSide, windowWidth, maxExtent);
}

qreal DateStripModel::sliderValueForOffset(qreal offset)
{
    // For example, offset 6120 gives 90.0. The value may be fractional, and it is clamped to
    // 0…181.
    return std::clamp(offset / kItemWidth, 0.0, qreal(kTotalDays));
}

void DateStripModel::followScroll(qreal offset)
{
    setSliderValue(sliderValueForOffset(offset));
}

qreal DateStripModel::moveSlider(qreal v)
{
    setSliderValue(v);
    return v * kItemWidth;
}

bool DateStripModel::showsMonthLabel(const QDateTime& day, qreal rowHeight, qreal textScale)
{
    return day.date().day() == 1 && rowHeight >= 60 && textScale <= 1.2;
}

void DateStripModel::setSliderValue(qreal value)
{
    // Adding 1 lets values near zero compare sensibly, since qFuzzyCompare never treats 0 as equal
    // to a tiny value. Equal values emit nothing.
    if (qFuzzyCompare(value + 1, m_sliderValue + 1))
        return;
    m_sliderValue = value;
    emit sliderValueChanged();
}
