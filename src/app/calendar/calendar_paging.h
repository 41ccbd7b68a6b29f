#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Page arithmetic of the month calendar: which days a page shows in each form, turning pages
// and keeping the focused day inside the calendar's first and last day. Weeks start on Sunday.
// QML passes local-midnight Date values; the QDate functions are the logic. A page's days are
// listed by CalendarPageModel.
class CalendarPaging : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // In the order the form button cycles through.
    enum Format
    {
        Month,
        TwoWeeks,
        Week
    };
    Q_ENUM(Format)

    using QObject::QObject;

    static QList<QDate> pageDays(QDate focused, Format format);
    static QDate clamp(QDate day, QDate first, QDate last);
    // The focused day of the page after (step 1) or before (step -1) the one holding `focused`,
    // or `focused` itself when that page holds no day between first and last.
    static QDate turnPage(QDate focused, Format format, int step, QDate first, QDate last);
    static bool hasPage(QDate focused, Format format, int step, QDate first, QDate last);
    // Vertical swipes: up (-1) to the next smaller form, down (+1) to the next larger, no wrap.
    static Format swipeFormat(Format format, int direction);

    Q_INVOKABLE QDateTime clampDay(const QDateTime& day, const QDateTime& first,
                                   const QDateTime& last) const;
    Q_INVOKABLE QDateTime turn(const QDateTime& focused, int format, int step,
                               const QDateTime& first, const QDateTime& last) const;
    Q_INVOKABLE bool canTurn(const QDateTime& focused, int format, int step, const QDateTime& first,
                             const QDateTime& last) const;
    Q_INVOKABLE int nextFormat(int format) const;
    Q_INVOKABLE int swipedFormat(int format, int direction) const;
    // The form button's text: the label of the next form in the cycle.
    Q_INVOKABLE QString nextFormatLabel(int format) const;
};
