#pragma once

#include "ical_item.h"

#include <QByteArray>
#include <QList>

// The content lines of an iCalendar text with the line each starts on, checked for what
// libical lets pass or cannot bear: UTF-8, NAME[;params]:value form, BEGIN and END in pairs,
// no deeper than kMaxNesting.
namespace ical {

struct ContentLine
{
    int line = 0;        // 1-based, of the first physical line
    QByteArray text;     // unfolded
    QByteArray name;     // upper case
    qsizetype colon = 0; // where the value begins, after it
    int end = -1;        // of a BEGIN line: the index of its END line

    QByteArrayView value() const { return QByteArrayView(text).sliced(colon + 1); }
};

struct LineScan
{
    QList<ContentLine> lines;
    QList<int> begins; // the indices of the BEGIN lines, in order
    bool failed = false;
    IcalError error;
};

// expectedFirst: the component the text must begin with ("VCALENDAR", "VTODO", …), or empty
// for any.
LineScan scanLines(const QByteArray& text, const QByteArray& expectedFirst);

// The text for libical: the lines unfolded, without properties whose value is empty. Such a
// property is only left out, which is what libical does too, though with an error of its own.
QByteArray parserText(const LineScan& scan);

// The index of the first line named name among the component's own lines (not those of its
// sub-components), or -1. begin is the index of the component's BEGIN line.
int propertyIndex(const LineScan& scan, int begin, QByteArrayView name);

} // namespace ical
