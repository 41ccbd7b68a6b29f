/*
 * Reads and stores the sync password in the desktop secret store through QtKeychain, keyed by user
 * and server host, with an environment variable taking precedence over any read. The blocking read
 * runs a local event loop until its job finishes. The asynchronous read and write create jobs on
 * the heap and deliver their result through a finished handler on the context's thread. Both reads
 * report a missing entry as NoStoredPassword and any other failure as SecretStoreFailed.
 */
#include "sync_password.h"

#include <QEventLoop>
#include <QUrl>
#include <qt6keychain/keychain.h>

namespace sync_password {
namespace {

const QString kService = QStringLiteral("Orvelle");

QString entryKey(const QString& user, const QString& server)
{
    return QStringLiteral("sync-password/%1@%2").arg(user, QUrl(server).host());
}

SyncError readFailure(const QKeychain::Job& job, const QString& user)
{
    if (job.error() == QKeychain::EntryNotFound)
        return {.problem = SyncProblem::NoStoredPassword, .detail = user};
    return {.problem = SyncProblem::SecretStoreFailed, .detail = job.errorString()};
}

// Starts the job; `finished` runs on `context`'s thread, and the job deletes itself after.
template<typename Job, typename Finished>
void start(Job* job, const QString& key, QObject* context, Finished finished)
{
    job->setKey(key);
    // With `context` as the receiver, Qt drops the connection if the context is destroyed first,
    // so `finished` never runs on a dead object.
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [job, finished = std::move(finished)] { finished(*job); });
    job->start();
}

} // namespace

std::optional<QString> read(const QString& user, const QString& server, SyncError* error)
{
    if (qEnvironmentVariableIsSet("ORVELLE_SYNC_PASSWORD"))
        return qEnvironmentVariable("ORVELLE_SYNC_PASSWORD");
    QKeychain::ReadPasswordJob job(kService);
    // The job lives on the stack here, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(entryKey(user, server));
    QEventLoop loop;
    // Connected before start, so loop.exec() returns once the job reports its result.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() == QKeychain::NoError)
        return job.textData();
    *error = readFailure(job, user);
    return std::nullopt;
}

void startRead(const QString& user, const QString& server, QObject* context, Read done)
{
    // The override skips the store and calls `done` before startRead returns, not later from the
    // event loop.
    if (qEnvironmentVariableIsSet("ORVELLE_SYNC_PASSWORD")) {
        done(qEnvironmentVariable("ORVELLE_SYNC_PASSWORD"), {});
        return;
    }
    start(new QKeychain::ReadPasswordJob(kService), entryKey(user, server), context,
          [user, done = std::move(done)](const QKeychain::ReadPasswordJob& job) {
              if (job.error() == QKeychain::NoError)
                  done(job.textData(), {});
              else
                  done(std::nullopt, readFailure(job, user));
          });
}

void startWrite(const QString& user, const QString& server, const QString& password,
                QObject* context, Written done)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setTextData(password);
    start(job, entryKey(user, server), context,
          [done = std::move(done)](const QKeychain::WritePasswordJob& written) {
              if (written.error() == QKeychain::NoError)
                  done(std::nullopt);
              else
                  done(SyncError{.problem = SyncProblem::SecretStoreFailed,
                                 .detail = written.errorString()});
          });
}

} // namespace sync_password
