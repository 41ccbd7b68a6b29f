/*
 * Implements the sync command: runSync checks the options, opens the app boxes and the sync-state
 * box, reads the password for the user and server, optionally connects to a new server through
 * connectServer, and then runs one SyncEngine pass over the plan events. The server and user come
 * from the options when they are given, and otherwise from the stored SyncState settings, so a
 * later sync needs neither option. Every failure is printed to stderr and returns failed or a
 * usage code. Only a report that counts as a success returns ok.
 */
#include "cli_args.h"
#include "cli_commands.h"
#include "providers/app_boxes.h"
#include "sync/caldav_discovery.h"
#include "sync/http_dav_transport.h"
#include "sync/sync_connection.h"
#include "sync/sync_engine.h"
#include "sync/sync_password.h"
#include "sync_messages.h"

namespace {

const QString kServerOption = QStringLiteral("--server");
const QString kUserOption = QStringLiteral("--user");
const QString kListOption = QStringLiteral("--list");
const QString kDeletionsOption = QStringLiteral("--deletions");

// Stores the server, user and list as the sync dialog does; a different server or list
// starts over from a first sync.
bool connectServer(const CliArgs& options, SyncState& state, const QString& password, CliIo& io)
{
    // Only called when --server and --user are both present, so both optional values can be
    // dereferenced here; StrictMode makes QUrl refuse malformed input instead of repairing it.
    const QUrl server(*options.value(kServerOption), QUrl::StrictMode);
    const QString user = *options.value(kUserOption);
    HttpDavTransport transport(user, password);
    DavClient client(transport, server);
    CalDavDiscovery discovery(client);
    SyncError error;
    const auto home = discovery.calendarHome(&error);
    // Discovery stops at the first failing step: without a calendar home no list is chosen, and
    // error keeps that step's failure. When --list is absent, chooseList receives the empty
    // optional.
    const auto list =
        home ? sync_connection::chooseList(discovery, *home, options.value(kListOption), &error)
             : std::nullopt;
    const SyncSettings settings =
        list ? SyncSettings{server.toString(), user, list->url.toString(), list->name, true}
             : SyncSettings{};
    // store is attempted only once a list was found; either failure leaves its reason in error for
    // the message.
    if (!list || !sync_connection::store(state, settings, &error)) {
        io.err << "orvelle-cli: cannot connect: " << sync_messages::errorText(error) << '\n';
        return false;
    }
    io.out << "connected to the task list \"" << list->name << "\" at " << list->url.toString()
           << '\n';
    return true;
}

void printReport(const SyncReport& report, CliIo& io)
{
    // This line is printed in addition to the counts, not instead of them.
    if (report.first)
        io.out << "first sync with this task list\n";
    io.out << "sent: " << report.created << " new, " << report.updated << " changed, "
           << report.deleted << " deleted\n"
           << "received: " << report.received << " new or changed, " << report.removed
           << " deleted\n";
    if (report.conflicts > 0)
        io.out << "conflicts: " << report.conflicts
               << " (the server's version kept, ours as a copy)\n";
    // Skipped items are reported on stderr, but by themselves they do not make the run fail.
    for (const SyncSkip& skipped : report.skipped)
        io.err << "orvelle-cli: not synced: " << sync_messages::skipText(skipped) << '\n';
}

std::optional<ServerDeletions> deletionsChoice(const CliArgs& options)
{
    const auto value = options.value(kDeletionsOption);
    // An absent --deletions means Ask; nullopt is returned only for a value that is given but
    // unrecognised.
    if (!value)
        return ServerDeletions::Ask;
    if (*value == QLatin1String("apply"))
        return ServerDeletions::Apply;
    if (*value == QLatin1String("keep-local"))
        return ServerDeletions::KeepLocal;
    return std::nullopt;
}

} // namespace

// One two-way sync of the documents folder with its task list; with --server and --user it
// first connects (and remembers) that server.
int runSync(const QStringList& args, CliIo& io)
{
    const CliCommand& command = cliCommand("sync");
    QString error;
    const auto options = CliArgs::parse(
        args,
        {QStringLiteral("--documents"), kServerOption, kUserOption, kListOption, kDeletionsOption},
        &error);
    if (!options)
        return cliUsageError(io, command, error);
    if (!options->positionals().isEmpty())
        return cliUsageError(io, command, QStringLiteral("unexpected argument"));
    const bool connecting = options->value(kServerOption).has_value();
    // --server and --user are accepted only as a pair, and --list only together with them, since a
    // list is chosen only while connecting.
    if (connecting != options->value(kUserOption).has_value())
        return cliUsageError(io, command, QStringLiteral("give --server and --user together"));
    if (!connecting && options->value(kListOption))
        return cliUsageError(io, command, QStringLiteral("--list needs --server and --user"));
    const auto deletions = deletionsChoice(*options);
    if (!deletions)
        return cliUsageError(io, command, QStringLiteral("--deletions takes apply or keep-local"));
    if (connecting) {
        // The address is checked before any box is opened, so a refused URL is a usage error and
        // leaves the store untouched.
        if (const auto refused = davAddressError(QUrl(*options->value(kServerOption))))
            return cliUsageError(io, command, sync_messages::errorText(*refused));
    }

    AppBoxes boxes;
    box::OpenError openError;
    box::Box* stateBox = nullptr;
    // The state box is opened only if the app boxes opened; openError then describes whichever of
    // the two steps failed.
    if (boxes.open(options->documentsDirectory(), &openError))
        stateBox = boxes.store->openBox(SyncState::kBoxName, &openError);
    if (!stateBox)
        return cliOpenError(io, openError);
    SyncState state(stateBox);
    // Options given on the command line take precedence over the stored settings.
    const QString user = options->value(kUserOption).value_or(state.settings().user);
    const QString server = options->value(kServerOption).value_or(state.settings().server);
    // Empty here means neither --server was given nor any server is stored.
    if (server.isEmpty()) {
        io.err << "orvelle-cli: " << sync_messages::errorText({.problem = SyncProblem::NotSetUp})
               << '\n';
        return cli_exit::failed;
    }
    SyncError passwordError;
    // The password is read before connecting, because both connectServer and the sync transport
    // need it.
    const auto password = sync_password::read(user, server, &passwordError);
    if (!password) {
        io.err << "orvelle-cli: " << sync_messages::errorText(passwordError) << '\n';
        return cli_exit::failed;
    }
    if (connecting && !connectServer(*options, state, *password, io))
        return cli_exit::failed;
    // This is checked after connecting, so the settings just stored by connectServer are the ones
    // tested.
    if (!state.settings().enabled) {
        io.err << "orvelle-cli: " << sync_messages::errorText({.problem = SyncProblem::TurnedOff})
               << '\n';
        return cli_exit::failed;
    }

    HttpDavTransport transport(user, *password);
    BoxSyncLocal local(boxes.planEvents);
    const SyncReport report =
        SyncEngine(transport, state, local, {.serverDeletions = *deletions}).run();
    printReport(report, io);
    if (!report.isSuccess()) {
        io.err << "orvelle-cli: sync failed: " << sync_messages::errorText(*report.error) << '\n';
        // ManyDeletions needs a --deletions choice to move on, so it does not get the "run it
        // again later" hint.
        if (report.error->problem != SyncProblem::ManyDeletions)
            io.err << "orvelle-cli: nothing is lost; run it again later\n";
        return cli_exit::failed;
    }
    return cli_exit::ok;
}
