#pragma once

#include <QString>

// What went wrong in a sync or while connecting, as a code with the details a message needs.
// The app and the command line each turn it into their own sentence.
enum class SyncProblem
{
    // The address
    InvalidAddress,  // address: not a URL with a host
    InsecureAddress, // address: plain http to another machine
    OtherOrigin,     // address: on another scheme, host or port than the server entered
                 // The way there
    Offline,            // detail: the network's own reason
    TimedOut,           // detail: the deadline in seconds
    CertificateRefused, // detail: the reasons
    ResponseTooLarge,   // detail: the limit in bytes
                      // The server's answer
    AuthRefused,      // 401
    Forbidden,        // 403
    Redirected,       // status, address: where it sends us (never followed)
    NoRoom,           // 507
    ServerFailed,     // status: 5xx
    UnexpectedStatus, // status
    NotMultistatus,
    InvalidXml, // detail: the parser's reason
                // Finding the list
    NoPrincipal,
    NoCalendarHome,
    NoSuchList, // detail: the name
                // The run
    NotSetUp,
    TurnedOff,
    NoStoredPassword,  // detail: the user
    SecretStoreFailed, // detail: the secret store's own words
    PlanWriteFailed,   // detail: the box's reason
    StateWriteFailed,  // detail: the box's reason
    KeptChanging,      // the server changed under every pass
    RunTooLong,        // detail: the bound in seconds
    Cancelled,         // the app is closing
    ManyDeletions,     // count: events the server no longer lists
};

// Which step of a sync a problem stopped.
enum class SyncStep
{
    Connecting,
    FindingUser,
    FindingCalendars,
    ListingLists,
    CreatingList,
    ListingChanges,
    ReadingChanges,
    Sending,
    Recording,
};

struct SyncError
{
    SyncProblem problem = SyncProblem::UnexpectedStatus;
    SyncStep step = SyncStep::Connecting;
    int status = 0;  // HTTP status, when one came
    QString address; // the URL concerned
    QString detail;
    int count = 0;
    QString subject; // the event's title, when one event is concerned
};
