/*
 * Shared steps for connecting a folder to a task list: chooseList finds the named list under a
 * calendar home, or creates the default one, and store writes the chosen settings into the sync
 * state.
 */
#include "sync_connection.h"

namespace sync_connection {

QString defaultListName()
{
    return QStringLiteral("Orvelle");
}

std::optional<CalDavTaskList> chooseList(CalDavDiscovery& discovery, const QUrl& home,
                                         const std::optional<QString>& name, SyncError* error)
{
    const auto lists = discovery.taskLists(home, error);
    if (!lists)
        return std::nullopt;
    const QString wanted = name.value_or(defaultListName());
    for (const CalDavTaskList& list : *lists) {
        if (list.name == wanted)
            return list;
    }
    // A list the user named must already exist; only the default list is created when it is
    // absent.
    if (name) {
        *error = {
            .problem = SyncProblem::NoSuchList, .step = SyncStep::ListingLists, .detail = wanted};
        return std::nullopt;
    }
    return discovery.createTaskList(home, wanted, error);
}

bool store(SyncState& state, const SyncSettings& settings, SyncError* error)
{
    const SyncSettings before = state.settings();
    // Records describe one user's view of one list, so a change of either drops them and the next
    // sync runs as a first one.
    if (before.listUrl != settings.listUrl || before.user != settings.user)
        state.clearRecords();
    state.setSettings(settings);
    QString failure;
    if (state.flush(&failure))
        return true;
    *error = {
        .problem = SyncProblem::StateWriteFailed, .step = SyncStep::Recording, .detail = failure};
    return false;
}

} // namespace sync_connection
