#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

// The date strip's window of 181 days and its scroll arithmetic. Slot i shows the day i days
// after the window's first day; the centre day is slot 90. Offsets are in pixels of the row,
// whose slots are 68 wide, so every offset follows from a day's index without measuring cells.
class DateStripModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal sliderValue READ sliderValue NOTIFY sliderValueChanged)
    Q_PROPERTY(qreal itemWidth MEMBER kItemWidth CONSTANT)
    Q_PROPERTY(int totalDays MEMBER kTotalDays CONSTANT)

public:
    static constexpr qreal kItemWidth = 68.0;
    static constexpr int kDaysEachSide = 90;
    static constexpr int kTotalDays = 2 * kDaysEachSide + 1;

    enum Role
    {
        DayRole = Qt::UserRole + 1,
        WeekdayRole,
        DayNumberRole,
        MonthRole,
    };

    // The window starts centred on the clock's day (not the selected one).
    explicit DateStripModel(QObject* parent = nullptr);

    QDateTime startDate() const { return m_startDate; }
    qreal sliderValue() const { return m_sliderValue; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Rebuilds the window around the day: first day 90 days before it, slider 90. No scroll.
    Q_INVOKABLE void resetWindow(const QDateTime& day);
    // Whole days from the window's first day to the day's date; outside 0…180 it is not shown.
    Q_INVOKABLE int indexOf(const QDateTime& day) const;
    Q_INVOKABLE bool inWindow(const QDateTime& day) const;
    // The offset that puts slot n in the middle of a window W wide, clamped to the row's range.
    Q_INVOKABLE static qreal centringOffset(int n, qreal windowWidth, qreal maxExtent);
    Q_INVOKABLE static qreal centreOffset(qreal windowWidth, qreal maxExtent);
    // The row scrolled: the slider follows its left edge, in days, within 0…181.
    Q_INVOKABLE void followScroll(qreal offset);
    // The slider moved to v: the offset the row is asked to jump to (the row clamps it).
    Q_INVOKABLE qreal moveSlider(qreal v);
    // The month name goes only on a month's first day, in a row at least 60 high, with text
    // scaled at most 1.2.
    Q_INVOKABLE static bool showsMonthLabel(const QDateTime& day, qreal rowHeight, qreal textScale);

    static QDateTime windowStartFor(const QDateTime& day);
    static qreal sliderValueForOffset(qreal offset);
    QDateTime dayAt(int slot) const;

signals:
    void sliderValueChanged();

private:
    void setSliderValue(qreal value);

    QDateTime m_startDate;
    qreal m_sliderValue = 0.0;
};
