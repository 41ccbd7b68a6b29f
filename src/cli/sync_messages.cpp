/*
 * Turns SyncError and SyncSkip values into the English lines that the command line prints.
 * errorText joins a step phrase and a problem phrase as "step: problem". Problems that standsAlone
 * marks as concerning the whole run are printed without a step. Which SyncError field fills a
 * phrase depends on the problem: address, detail, status, count or subject. Each switch falls back
 * to empty text for a value it does not list.
 */
#include "sync_messages.h"

#include "format_error_text.h"

namespace sync_messages {
namespace {

// Gives the phrase for what was under way when the error happened; errorText puts it before the
// colon.
QString stepText(const SyncError& error)
{
    switch (error.step) {
    case SyncStep::Connecting:
        return QStringLiteral("connecting");
    case SyncStep::FindingUser:
        return QStringLiteral("finding the user");
    case SyncStep::FindingCalendars:
        return QStringLiteral("finding the calendars");
    case SyncStep::ListingLists:
        return QStringLiteral("listing the task lists");
    case SyncStep::CreatingList:
        // For this step, detail holds the name of the list being created.
        return QStringLiteral("creating the task list \"%1\"").arg(error.detail);
    case SyncStep::ListingChanges:
        return QStringLiteral("asking for the server's changes");
    case SyncStep::ReadingChanges:
        return QStringLiteral("reading the server's changes");
    case SyncStep::Sending:
        // An empty subject means the item being sent was a deletion.
        return error.subject.isEmpty() ? QStringLiteral("sending a deletion")
                                       : QStringLiteral("sending \"%1\"").arg(error.subject);
    case SyncStep::Recording:
        return QStringLiteral("recording the sync");
    }
    return {};
}

QString problemText(const SyncError& e)
{
    switch (e.problem) {
    case SyncProblem::InvalidAddress:
        return QStringLiteral("\"%1\" is not a valid server URL").arg(e.address);
    case SyncProblem::InsecureAddress:
        return QStringLiteral("the server URL \"%1\" must use https (plain http only to this "
                              "computer)")
            .arg(e.address);
    case SyncProblem::OtherOrigin:
        return QStringLiteral("the server points to %1, which is not the server you entered; "
                              "the password is not sent there")
            .arg(e.address);
    case SyncProblem::Offline:
        // The two-argument arg fills %1 and %2 in one pass, so a '%' inside the address is not
        // substituted again.
        return QStringLiteral("no connection to %1: %2").arg(e.address, e.detail);
    case SyncProblem::TimedOut:
        // detail holds the limit in seconds as text.
        return QStringLiteral("no complete answer from %1 within %2 s").arg(e.address, e.detail);
    case SyncProblem::CertificateRefused:
        return QStringLiteral("the server's certificate was refused: %1").arg(e.detail);
    case SyncProblem::ResponseTooLarge:
        // detail holds a byte count as text, and integer division turns it into whole MB:
        // "10485760" gives 10, "15000000" gives 14, and text that is not a number gives 0.
        return QStringLiteral("the server's answer is larger than %1 MB")
            .arg(e.detail.toLongLong() / (1024 * 1024));
    case SyncProblem::AuthRefused:
        return QStringLiteral("the server refused the user name or password (401)");
    case SyncProblem::Forbidden:
        return QStringLiteral("the server forbids it (403)");
    case SyncProblem::Redirected:
        // address fills %1 and the numeric status fills %2 through two chained arg calls.
        return QStringLiteral("the server sends it on to %1 (%2), which is not followed; connect "
                              "again with that address")
            .arg(e.address)
            .arg(e.status);
    case SyncProblem::NoRoom:
        return QStringLiteral("the server has no room left (507)");
    case SyncProblem::ServerFailed:
        return QStringLiteral("the server failed (%1)").arg(e.status);
    case SyncProblem::UnexpectedStatus:
        return QStringLiteral("the server answered %1").arg(e.status);
    case SyncProblem::NotMultistatus:
        return QStringLiteral("the server's answer is no WebDAV multistatus");
    case SyncProblem::InvalidXml:
        return QStringLiteral("the server's answer is no valid XML: %1").arg(e.detail);
    case SyncProblem::NoPrincipal:
        return QStringLiteral("the server names no principal for the user at %1").arg(e.address);
    case SyncProblem::NoCalendarHome:
        return QStringLiteral("the server names no calendar home for the user");
    case SyncProblem::NoSuchList:
        return QStringLiteral("the server has no task list named \"%1\"").arg(e.detail);
    case SyncProblem::NotSetUp:
        // The text names the options, so it fits only callers that accept --server and --user.
        return QStringLiteral("sync is not set up here; give --server URL --user NAME");
    case SyncProblem::TurnedOff:
        return QStringLiteral("sync is turned off for this documents folder");
    case SyncProblem::NoStoredPassword:
        return QStringLiteral("no sync password for %1 is in the secret store (or give "
                              "ORVELLE_SYNC_PASSWORD)")
            .arg(e.detail);
    case SyncProblem::SecretStoreFailed:
        return QStringLiteral("the secret store cannot be used: %1").arg(e.detail);
    case SyncProblem::PlanWriteFailed:
        return QStringLiteral("the plan could not be written: %1").arg(e.detail);
    case SyncProblem::StateWriteFailed:
        return QStringLiteral("the sync state could not be written: %1").arg(e.detail);
    case SyncProblem::KeptChanging:
        return QStringLiteral("the server kept changing during the sync; try again later");
    case SyncProblem::RunTooLong:
        return QStringLiteral("the sync took longer than %1 s and stopped").arg(e.detail);
    case SyncProblem::Cancelled:
        return QStringLiteral("the sync was stopped");
    case SyncProblem::ManyDeletions:
        // count is the number of local events that the server no longer has.
        return QStringLiteral("the server no longer has %1 of the events here; nothing was "
                              "deleted. Run again with --deletions apply to delete them here, "
                              "or --deletions keep-local to send them to the server again")
            .arg(e.count);
    }
    return {};
}

// Problems that are about the run as a whole, not one of its steps.
bool standsAlone(SyncProblem problem)
{
    // Any problem not listed here, including a newly added one, takes the default branch and so
    // gets a step prefix.
    switch (problem) {
    case SyncProblem::InvalidAddress:
    case SyncProblem::InsecureAddress:
    case SyncProblem::NotSetUp:
    case SyncProblem::TurnedOff:
    case SyncProblem::NoStoredPassword:
    case SyncProblem::SecretStoreFailed:
    case SyncProblem::KeptChanging:
    case SyncProblem::RunTooLong:
    case SyncProblem::Cancelled:
    case SyncProblem::ManyDeletions:
        return true;
    default:
        return false;
    }
}

} // namespace

QString errorText(const SyncError& error)
{
    if (standsAlone(error.problem))
        return problemText(error);
    // For example, a Forbidden problem at the Connecting step reads "connecting: the server
    // forbids it (403)".
    return QStringLiteral("%1: %2").arg(stepText(error), problemText(error));
}

QString skipText(const SyncSkip& skip)
{
    // Unreadable names its subject unquoted, while the other two cases quote it; both iCalendar
    // cases format icalError through formatErrorText.
    switch (skip.why) {
    case SyncSkip::Why::Unreadable:
        return QStringLiteral("%1: the server's version cannot be read: %2")
            .arg(skip.subject, formatErrorText(skip.icalError));
    case SyncSkip::Why::Unwritable:
        return QStringLiteral("\"%1\" cannot be written as iCalendar: %2")
            .arg(skip.subject, formatErrorText(skip.icalError));
    case SyncSkip::Why::Refused:
        // The status is filled by a second arg call, after the subject has taken %1.
        return QStringLiteral("\"%1\": the server refused it (%2); tried again next time")
            .arg(skip.subject)
            .arg(skip.status);
    }
    return {};
}

} // namespace sync_messages
