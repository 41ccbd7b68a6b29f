#pragma once

#include "viewrules/pick_ranges.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The day ranges of the screens' own date pickers and of the month calendar, for QML; the
// dialogs' view models give their own.
class DayRanges : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QDateTime planFirst READ planFirst CONSTANT)
    Q_PROPERTY(QDateTime planLast READ planLast CONSTANT)
    Q_PROPERTY(QDateTime calendarFirst READ calendarFirst CONSTANT)
    Q_PROPERTY(QDateTime calendarLast READ calendarLast CONSTANT)

public:
    using QObject::QObject;

    static QDateTime planFirst() { return pickranges::planDays().first; }
    static QDateTime planLast() { return pickranges::planDays().last; }
    static QDateTime calendarFirst() { return pickranges::calendarDays().first; }
    static QDateTime calendarLast() { return pickranges::calendarDays().last; }
};
