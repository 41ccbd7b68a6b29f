#pragma once

#include "formats/ical_item.h"
#include "sync_error.h"

#include <QList>
#include <QString>

#include <optional>

// One event or resource a sync left as it was, and why; the rest of the sync went on.
struct SyncSkip
{
    enum class Why
    {
        Unreadable, // the server's resource: icalError
        Unwritable, // our event cannot be written as iCalendar: icalError
        Refused,    // the server refused the write: status
    };
    Why why = Why::Refused;
    QString subject; // the event's title, or the resource's path
    ical::IcalError icalError;
    int status = 0;
};

// What one sync did, for the status line and the command line.
struct SyncReport
{
    int created = 0; // sent: new on the server
    int updated = 0;
    int deleted = 0;
    int received = 0; // taken from the server: new or changed here
    int removed = 0;  // deleted here because the server deleted them
    int conflicts = 0;
    bool first = false; // the first sync of this folder with its list
    QList<SyncSkip> skipped;
    std::optional<SyncError> error; // why the sync stopped; nothing when it completed

    bool isSuccess() const { return !error; }
};
