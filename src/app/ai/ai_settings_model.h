#pragma once

#include "services/ai/ai_settings.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The chat client's settings for the screen and its "AI 设置" dialog: one per QML engine, read
// from the secret store once. Refusals come back as texts the dialog can show; where a saved key
// went is known only once the secret store has answered, which saved() announces.
class AiSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY changed)
    Q_PROPERTY(QString apiKey READ apiKey NOTIFY changed)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool secretStoreAvailable READ secretStoreAvailable NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool setByEnvironment READ setByEnvironment CONSTANT)
public:
    explicit AiSettingsModel(QObject* parent = nullptr);

    QString baseUrl() const { return m_settings.baseUrl(); }
    QString apiKey() const { return m_settings.apiKey(); }
    bool isLoaded() const { return m_settings.isLoaded(); }
    bool isConfigured() const { return m_settings.isConfigured(); }
    bool secretStoreAvailable() const { return m_settings.secretStoreAvailable(); }
    bool saving() const { return m_settings.isSaving(); }
    // ORVELLE_AI_BASE_URL or ORVELLE_API_KEY is set and wins over what the dialog saves.
    bool setByEnvironment() const;

    // Stores both; returns an empty text, or why nothing was stored. saved() follows an empty text.
    Q_INVOKABLE QString save(const QString& baseUrl, const QString& apiKey);

signals:
    void changed();
    void loaded();
    // The latest save is done: the key is in the secret store, or kept for this run only.
    void saved(bool inSecretStore);

private:
    AiSettings m_settings;
};
