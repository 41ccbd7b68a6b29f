#pragma once

#include "models/plan_event.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The values of the quick-input confirmation sheet, and the task that confirming them adds.
// Shared by the sheet, the running app's "add" request and orvelle-cli, so all three add the
// same event for the same phrase.
struct QuickAddValues
{
    QString title;
    bool isImportant = false;
    bool isUrgent = false;
    QString location; // empty: the event gets no place
    QDateTime start;
    QDateTime end;

    // The sheet as it opens: the parsed times, else 00:00 to 01:00 of the selected day.
    static QuickAddValues fromParsed(const PlanEvent& parsed, const QDateTime& selectedDay);

    // A new task with these values; the title as typed, even empty.
    PlanEvent newEvent() const;
};

namespace quickadd {

// The entry's text without white space at either end.
QString trimmed(const QString& text);

// What confirming the sheet unchanged adds for a phrase; nothing for a blank phrase.
std::optional<PlanEvent> eventFor(const QString& text, const QDateTime& now,
                                  const QDateTime& selectedDay);

} // namespace quickadd
