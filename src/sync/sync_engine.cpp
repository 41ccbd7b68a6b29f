#include "sync_engine.h"

#include "sync_executor.h"

#include <QElapsedTimer>

namespace {

// Refuses every request once the run is over its bound or asked to stop, so a run ends at its
// next request however slow the server is.
class BoundedTransport : public DavTransport
{
public:
    BoundedTransport(DavTransport& inner, const SyncOptions& options)
        : m_inner(inner)
        , m_options(options)
    {
        m_started.start();
    }

    DavReply exchange(const DavRequest& request, const BodySink& body) override
    {
        if (m_options.stop && m_options.stop->load())
            return {.failure = SyncProblem::Cancelled};
        const auto bound = std::chrono::duration_cast<std::chrono::seconds>(m_options.runBound);
        if (std::chrono::milliseconds(m_started.elapsed()) > m_options.runBound)
            return {.failure = SyncProblem::RunTooLong, .detail = QString::number(bound.count())};
        return m_inner.exchange(request, body);
    }

private:
    DavTransport& m_inner;
    const SyncOptions& m_options;
    QElapsedTimer m_started;
};

} // namespace

SyncEngine::SyncEngine(DavTransport& transport, SyncState& state, SyncLocal& local,
                       SyncOptions options)
    : m_transport(transport)
    , m_state(state)
    , m_local(local)
    , m_options(std::move(options))
{
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentDateTime(); };
}

SyncReport SyncEngine::run()
{
    SyncReport report;
    const SyncSettings settings = m_state.settings();
    const QUrl list(settings.listUrl);
    const QUrl server = settings.server.isEmpty() ? list : QUrl(settings.server);
    if (settings.listUrl.isEmpty()) {
        report.error = SyncError{.problem = SyncProblem::NotSetUp};
        return report;
    }
    for (const QUrl& address : {server, list}) {
        if (auto refused = davAddressError(address)) {
            report.error = refused;
            return report;
        }
    }
    BoundedTransport bounded(m_transport, m_options);
    DavClient client(bounded, server);
    report.first = m_state.syncToken().isEmpty() && m_state.records().isEmpty();

    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const QHash<QString, SyncRecord> records = m_state.records();
        SyncError error;
        ServerViewReader reader(client, list, report);
        const auto view = reader.read(records, m_state.syncToken(), &error);
        if (!view) {
            report.error = error;
            return report;
        }
        const SyncPlan plan =
            planSync(records, m_local.events(), *view, list.path(QUrl::FullyDecoded),
                     m_options.serverDeletions, &report.skipped);
        if (m_options.serverDeletions == ServerDeletions::Ask &&
            deletionsNeedConsent(plan.removed, plan.synced)) {
            report.error = SyncError{.problem = SyncProblem::ManyDeletions,
                                     .step = SyncStep::ListingChanges,
                                     .count = plan.removed};
            return report;
        }
        bool again = false;
        if (!SyncExecutor(client, m_state, m_local, list, report)
                 .execute(plan, view->token, m_options.now(), &again))
            return report;
        if (!again)
            return report;
    }
    report.error = SyncError{.problem = SyncProblem::KeptChanging, .step = SyncStep::Sending};
    return report;
}
