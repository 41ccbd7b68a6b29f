/*
 * Resolves the endpoint URL and the API key from environment variables, QSettings and the desktop
 * secret store. The store is reached through asynchronous QtKeychain jobs. load and save start
 * jobs whose finished signals call onKeyRead or onKeyWritten with the generation number captured
 * at the start. m_keyGeneration grows with each save, so a late read or an older write cannot
 * replace a newer key or its status. Environment values are read once, in the constructor.
 */
#include "ai_settings.h"

#include "ai_endpoint.h"

#include <QSettings>
#include <qt6keychain/keychain.h>

namespace {

const QString kKeychainService = QStringLiteral("Orvelle");
const QString kKeychainKey = QStringLiteral("ai-api-key");
const QString kBaseUrlSetting = QStringLiteral("ai/base_url");

// Each call opens a new QSettings object on the same organization and application names.
QSettings appSettings()
{
    return QSettings(QStringLiteral("Orvelle"), QStringLiteral("Orvelle"));
}

// Jobs never fall back to a plaintext file when the store is missing.
template<class JobType> JobType* keychainJob(QObject* parent)
{
    auto* job = new JobType(kKeychainService, parent);
    job->setKey(kKeychainKey);
    job->setInsecureFallback(false);
    return job;
}

} // namespace

AiSettings::AiSettings(QObject* parent)
    : QObject(parent)
    , m_environmentBaseUrl(qEnvironmentVariable("ORVELLE_AI_BASE_URL"))
    , m_environmentApiKey(qEnvironmentVariable("ORVELLE_API_KEY"))
    , m_storedBaseUrl(appSettings().value(kBaseUrlSetting).toString())
{}

QString AiSettings::baseUrl() const
{
    // An empty environment variable counts as unset.
    return m_environmentBaseUrl.isEmpty() ? m_storedBaseUrl : m_environmentBaseUrl;
}

QString AiSettings::apiKey() const
{
    return m_environmentApiKey.isEmpty() ? m_storedApiKey : m_environmentApiKey;
}

void AiSettings::load()
{
    // The environment key wins, so the store is not read and m_storedApiKey stays empty.
    if (!m_environmentApiKey.isEmpty()) {
        // Nothing to read; still announced from the event loop like a read would be.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_loaded = true;
                emit loaded();
            },
            Qt::QueuedConnection);
        return;
    }
    auto* job = keychainJob<QKeychain::ReadPasswordJob>(this);
    connect(job, &QKeychain::Job::finished, this,
            [this, generation = m_keyGeneration](QKeychain::Job* done) {
                onKeyRead(done, generation);
            });
    job->start();
}

void AiSettings::onKeyRead(QKeychain::Job* job, quint64 generation)
{
    // EntryNotFound means no key has been stored yet. textData is then empty, and the store still
    // counts as available.
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) {
        if (generation == m_keyGeneration)
            m_storedApiKey = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
        setSecretStoreAvailable(true);
    } else {
        qWarning().noquote() << "AI settings: the secret store cannot be read:"
                             << job->errorString();
        setSecretStoreAvailable(false);
    }
    // changed and loaded are emitted on failure too, so a caller waiting for loaded never waits
    // forever.
    m_loaded = true;
    emit changed();
    emit loaded();
}

QString AiSettings::save(const QString& baseUrl, const QString& apiKey)
{
    QString url = baseUrl.trimmed();
    while (url.endsWith(u'/'))
        url.chop(1);
    const QString key = apiKey.trimmed();
    // Empty values skip validation because they mean "clear".
    if (!url.isEmpty()) {
        if (const QString error = aiBaseUrlError(url); !error.isEmpty())
            return error;
    }
    if (!key.isEmpty()) {
        if (const QString error = aiApiKeyError(key); !error.isEmpty())
            return error;
    }

    QSettings settings = appSettings();
    // The URL is written first; if that write fails, save returns before touching the key, so
    // nothing changes.
    settings.setValue(kBaseUrlSetting, url);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("the settings file %1 cannot be written").arg(settings.fileName());
    m_storedBaseUrl = url;

    // In use at once; the store keeps it for later runs.
    m_storedApiKey = key;
    // Bumping the generation invalidates both a pending read and any earlier write still running.
    const quint64 generation = ++m_keyGeneration;
    m_savingGeneration = generation;
    QKeychain::Job* job = nullptr;
    // An empty key deletes the entry; EntryNotFound on the delete counts as stored in
    // onKeyWritten.
    if (key.isEmpty()) {
        job = keychainJob<QKeychain::DeletePasswordJob>(this);
    } else {
        auto* write = keychainJob<QKeychain::WritePasswordJob>(this);
        write->setTextData(key);
        job = write;
    }
    connect(job, &QKeychain::Job::finished, this,
            [this, generation](QKeychain::Job* done) { onKeyWritten(done, generation); });
    job->start();
    // Emitted before the job ends, because the new key is already in use in memory.
    emit changed();
    return {};
}

void AiSettings::onKeyWritten(QKeychain::Job* job, quint64 generation)
{
    const bool stored =
        job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    if (!stored) {
        qWarning().noquote() << "AI settings: the API key is kept for this run only:"
                             << job->errorString();
    }
    // Only the latest save decides what the store holds.
    if (generation == m_keyGeneration) {
        // A finishing older write skips this block but still emits saveFinished.
        m_savingGeneration = 0;
        m_secretStoreAvailable = stored;
        emit changed();
    }
    emit saveFinished();
}

// Emits changed only when the value actually flips.
void AiSettings::setSecretStoreAvailable(bool available)
{
    if (available == m_secretStoreAvailable)
        return;
    m_secretStoreAvailable = available;
    emit changed();
}
