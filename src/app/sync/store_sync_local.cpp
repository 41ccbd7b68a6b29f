#include "store_sync_local.h"

#include "providers/plan_provider.h"

#include <QThread>

#include <future>
#include <memory>

namespace {

// Runs `work` on `context`'s thread and waits for the value it hands to its callback; never
// called on that thread, which would wait for itself.
template<typename Result, typename Work> Result waitOn(QObject* context, Work work)
{
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    auto run = [promise, work = std::move(work)] {
        work([promise](Result value) { promise->set_value(std::move(value)); });
    };
    Q_ASSERT(context->thread() != QThread::currentThread());
    QMetaObject::invokeMethod(context, std::move(run), Qt::QueuedConnection);
    return result.get();
}

} // namespace

QList<PlanEvent> StoreSyncLocal::events() const
{
    return waitOn<QList<PlanEvent>>(&m_store, [this](auto reply) { reply(m_store.state()); });
}

QString StoreSyncLocal::apply(const QList<PlanEvent>& puts, const QStringList& removedIds)
{
    return waitOn<QString>(&m_store, [this, puts, removedIds](auto reply) {
        m_store.applyChanges(puts, removedIds, [this, reply](const QString& error) {
            if (m_applied)
                m_applied();
            reply(error);
        });
    });
}
