#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The content lines of an iCalendar text with the line each starts on, checked for what
// libical lets pass: UTF-8, NAME[;params]:value form, BEGIN and END in pairs.
namespace ical {

struct ContentLine
{
    int line = 0;    // 1-based, of the first physical line
    QByteArray text; // unfolded
};

struct LineScan
{
    QList<ContentLine> lines;
    int errorLine = 0;
    QString error; // empty when the text is well formed
};

// expectedFirst: the component the text must begin with ("VCALENDAR", "VTODO", …), or empty
// for any.
LineScan scanLines(const QByteArray& text, const QByteArray& expectedFirst);

} // namespace ical
