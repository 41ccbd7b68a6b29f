#pragma once

#include "models/plan_event.h"
#include "phrase_reading.h"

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
    QDateTime end; // invalid: none, for a day without a time

    // The sheet as it opens: the times read, a day read without a time as that day's midnight
    // with no end, else the selected day from 00:00 for the length read or one hour.
    static QuickAddValues fromReading(const PhraseReading& reading, const QDateTime& selectedDay);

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
