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

void waitFor(QKeychain::Job* job)
{
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
}

} // namespace

std::optional<QString> read(const QString& user, const QString& server, QString* error)
{
    if (qEnvironmentVariableIsSet("ORVELLE_SYNC_PASSWORD"))
        return qEnvironmentVariable("ORVELLE_SYNC_PASSWORD");
    QKeychain::ReadPasswordJob job(kService);
    job.setAutoDelete(false);
    job.setKey(entryKey(user, server));
    waitFor(&job);
    if (job.error() == QKeychain::NoError)
        return job.textData();
    *error = job.error() == QKeychain::EntryNotFound
                 ? QStringLiteral("no sync password for %1 is in the secret store").arg(user)
                 : QStringLiteral("the secret store cannot be read: %1").arg(job.errorString());
    return std::nullopt;
}

} // namespace sync_password
