#include "cli_args.h"
#include "cli_commands.h"
#include "providers/app_boxes.h"
#include "sync/caldav_discovery.h"
#include "sync/sync_connection.h"
#include "sync/sync_engine.h"
#include "sync/sync_password.h"

namespace {

const QString kServerOption = QStringLiteral("--server");
const QString kUserOption = QStringLiteral("--user");
const QString kListOption = QStringLiteral("--list");

// Stores the server, user and list as the sync dialog does; a different server or list
// starts over from a first sync.
bool connectServer(const CliArgs& options, SyncState& state, const QString& password, CliIo& io)
{
    const QUrl server(*options.value(kServerOption), QUrl::StrictMode);
    const QString user = *options.value(kUserOption);
    DavClient client(user, password);
    CalDavDiscovery discovery(client, server);
    QString error;
    const auto home = discovery.calendarHome(&error);
    const auto list =
        home ? sync_connection::chooseList(discovery, *home, options.value(kListOption), &error)
             : std::nullopt;
    if (!list) {
        io.err << "orvelle-cli: cannot connect: " << error << '\n';
        return false;
    }
    const SyncSettings settings{server.toString(), user, list->url.toString(), list->name, true};
    if (!sync_connection::store(state, settings, &error)) {
        io.err << "orvelle-cli: " << error << '\n';
        return false;
    }
    io.out << "connected to the task list \"" << list->name << "\" at " << list->url.toString()
           << '\n';
    return true;
}

void printReport(const SyncReport& report, CliIo& io)
{
    io.out << "sent: " << report.created << " new, " << report.updated << " changed, "
           << report.deleted << " deleted\n"
           << "received: " << report.received << " new or changed, " << report.removed
           << " deleted\n";
    if (report.conflicts > 0)
        io.out << "conflicts: " << report.conflicts
               << " (the server's version kept, ours as a copy)\n";
    for (const QString& skipped : report.skipped)
        io.err << "orvelle-cli: not synced: " << skipped << '\n';
}

} // namespace

// One two-way sync of the documents folder with its task list; with --server and --user it
// first connects (and remembers) that server.
int runSync(const QStringList& args, CliIo& io)
{
    const CliCommand& command = cliCommand("sync");
    QString error;
    const auto options = CliArgs::parse(
        args, {QStringLiteral("--documents"), kServerOption, kUserOption, kListOption}, &error);
    if (!options)
        return cliUsageError(io, command, error);
    if (!options->positionals().isEmpty())
        return cliUsageError(io, command, QStringLiteral("unexpected argument"));
    const bool connecting = options->value(kServerOption).has_value();
    if (connecting != options->value(kUserOption).has_value())
        return cliUsageError(io, command, QStringLiteral("give --server and --user together"));
    if (!connecting && options->value(kListOption))
        return cliUsageError(io, command, QStringLiteral("--list needs --server and --user"));
    if (connecting) {
        if (const QString refused = davServerUrlError(QUrl(*options->value(kServerOption)));
            !refused.isEmpty())
            return cliUsageError(io, command, refused);
    }

    AppBoxes boxes;
    box::OpenError openError;
    box::Box* stateBox = nullptr;
    if (boxes.open(options->documentsDirectory(), &openError))
        stateBox = boxes.store->openBox(SyncState::kBoxName, &openError);
    if (!stateBox)
        return cliOpenError(io, openError);
    SyncState state(stateBox);
    const QString user = options->value(kUserOption).value_or(state.settings().user);
    const QString server = options->value(kServerOption).value_or(state.settings().server);
    if (server.isEmpty()) {
        io.err << "orvelle-cli: sync is not set up here; give --server URL --user NAME\n";
        return cli_exit::failed;
    }
    const auto password = sync_password::read(user, server, &error);
    if (!password) {
        io.err << "orvelle-cli: " << error << '\n';
        return cli_exit::failed;
    }
    if (connecting && !connectServer(*options, state, *password, io))
        return cli_exit::failed;
    if (!state.settings().enabled) {
        io.err << "orvelle-cli: sync is turned off for this documents folder\n";
        return cli_exit::failed;
    }

    DavClient client(user, *password);
    BoxSyncLocal local(boxes.planEvents);
    const SyncReport report = SyncEngine(client, state, local).run();
    printReport(report, io);
    if (!report.isSuccess()) {
        io.err << "orvelle-cli: sync failed: " << report.error
               << "\norvelle-cli: nothing is lost; run it again later\n";
        return cli_exit::failed;
    }
    return cli_exit::ok;
}
