#pragma once

#include <QObject>
#include <QString>

namespace QKeychain {
class Job;
}

// Where the chat client's endpoint and key come from. The base URL lives in the application's
// settings; the API key only in the desktop's secret store. Without a secret store the key is
// kept in memory for this run only, and secretStoreAvailable says so. ORVELLE_AI_BASE_URL and
// ORVELLE_API_KEY, when set, take precedence over both. Nothing has a built-in default.
class AiSettings : public QObject
{
    Q_OBJECT
public:
    explicit AiSettings(QObject* parent = nullptr);

    QString baseUrl() const;
    QString apiKey() const;
    bool isLoaded() const { return m_loaded; }
    bool isConfigured() const { return !baseUrl().isEmpty() && !apiKey().isEmpty(); }
    bool secretStoreAvailable() const { return m_secretStoreAvailable; }
    // The latest save's key is still on its way to the secret store.
    bool isSaving() const { return m_savingGeneration != 0; }

    // Reads the key from the secret store; loaded() follows, also when that fails.
    void load();
    // Stores both (an empty value clears it) and returns an empty text, or refuses unusable
    // values and returns why. The key is written in the background; saveFinished() follows, and
    // once isSaving() is false secretStoreAvailable() says whether the store took it.
    QString save(const QString& baseUrl, const QString& apiKey);

signals:
    void loaded();
    void changed();
    void saveFinished();

private:
    void onKeyRead(QKeychain::Job* job, quint64 generation);
    void onKeyWritten(QKeychain::Job* job, quint64 generation);
    void setSecretStoreAvailable(bool available);

    QString m_environmentBaseUrl;
    QString m_environmentApiKey;
    QString m_storedBaseUrl;
    QString m_storedApiKey;
    bool m_loaded = false;
    bool m_secretStoreAvailable = true;
    // Counts key changes so a read that started before a save cannot undo it.
    quint64 m_keyGeneration = 0;
    quint64 m_savingGeneration = 0; // 0 when no write of the latest key is running
};
