/*
 * Keeps the days of one calendar page and shows each one, as a local midnight, under the single
 * day role. Setting pageDay or format emits that property's own signal and then calls updateDays.
 * updateDays asks CalendarPaging::pageDays for the page's dates and resets the rows only when the
 * list differs; countChanged fires only when the size changes.
 */
#include "calendar_page_model.h"

CalendarPageModel::CalendarPageModel(QObject* parent)
    : QAbstractListModel(parent)
{}

void CalendarPageModel::setPageDay(const QDateTime& day)
{
    if (day == m_pageDay)
        return;
    m_pageDay = day;
    emit pageDayChanged();
    updateDays();
}

void CalendarPageModel::setFormat(CalendarPaging::Format format)
{
    if (format == m_format)
        return;
    m_format = format;
    emit formatChanged();
    updateDays();
}

void CalendarPageModel::updateDays()
{
    // An invalid pageDay empties the page instead of paging from an undefined date.
    const QList<QDate> days =
        m_pageDay.isValid() ? CalendarPaging::pageDays(m_pageDay.toLocalTime().date(), m_format)
                            : QList<QDate>();
    // Equal lists skip the reset, so moving to another day of the same page leaves the rows alone.
    if (days == m_days)
        return;
    const int oldCount = count();
    beginResetModel();
    m_days = days;
    endResetModel();
    if (count() != oldCount)
        emit countChanged();
}

QDateTime CalendarPageModel::dayAt(int row) const
{
    return row >= 0 && row < count() ? m_days.at(row).startOfDay() : QDateTime();
}

bool CalendarPageModel::contains(const QDateTime& day) const
{
    // Compares local dates, so any time on a shown day matches, not only its midnight.
    return day.isValid() && m_days.contains(day.toLocalTime().date());
}

int CalendarPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CalendarPageModel::data(const QModelIndex& index, int role) const
{
    if (role != DayRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return dayAt(index.row());
}

QHash<int, QByteArray> CalendarPageModel::roleNames() const
{
    return {{DayRole, "day"}};
}
