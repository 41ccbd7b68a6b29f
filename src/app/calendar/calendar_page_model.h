#pragma once

#include "calendar_paging.h"

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The days one page of the month calendar shows, as local midnights: the page holding pageDay
// in the given form. The rows are replaced only when the page's days change.
class CalendarPageModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime pageDay READ pageDay WRITE setPageDay NOTIFY pageDayChanged)
    Q_PROPERTY(CalendarPaging::Format format READ format WRITE setFormat NOTIFY formatChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role
    {
        DayRole = Qt::UserRole + 1,
    };

    explicit CalendarPageModel(QObject* parent = nullptr);

    QDateTime pageDay() const { return m_pageDay; }
    void setPageDay(const QDateTime& day);
    CalendarPaging::Format format() const { return m_format; }
    void setFormat(CalendarPaging::Format format);
    int count() const { return int(m_days.size()); }

    // The day of a row; invalid outside the page.
    Q_INVOKABLE QDateTime dayAt(int row) const;
    // Whether the page shows the day of this date-time.
    Q_INVOKABLE bool contains(const QDateTime& day) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void pageDayChanged();
    void formatChanged();
    void countChanged();

private:
    void updateDays();

    QDateTime m_pageDay;
    CalendarPaging::Format m_format = CalendarPaging::Month;
    QList<QDate> m_days;
};
