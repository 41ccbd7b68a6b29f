/*
 * Wraps AiSettings for QML, forwarding its changes, announcing loaded once the stored values have
 * been read, and starting that read in the constructor. save() trims and checks both fields before
 * passing them on, and turns any refusal into a message the dialog can show.
 */
#include "ai_settings_model.h"

#include "services/ai/ai_endpoint.h"

#include <QDebug>

AiSettingsModel::AiSettingsModel(QObject* parent)
    : QObject(parent)
{
    connect(&m_settings, &AiSettings::changed, this, &AiSettingsModel::changed);
    connect(&m_settings, &AiSettings::loaded, this, [this] {
        emit changed();
        emit loaded();
    });
    connect(&m_settings, &AiSettings::saveFinished, this, [this] {
        // saved is emitted only once no save is still running, so overlapping saves announce once.
        if (!m_settings.isSaving())
            emit saved(m_settings.secretStoreAvailable());
    });
    m_settings.load();
}

bool AiSettingsModel::setByEnvironment() const
{
    return qEnvironmentVariableIsSet("ORVELLE_AI_BASE_URL") ||
           qEnvironmentVariableIsSet("ORVELLE_API_KEY");
}

QString AiSettingsModel::save(const QString& baseUrl, const QString& apiKey)
{
    QString url = baseUrl.trimmed();
    while (url.endsWith(u'/'))
        url.chop(1);
    // An empty field passes without a check; only a non-empty value must pass validation.
    if (!url.isEmpty() && !aiBaseUrlError(url).isEmpty())
        return QStringLiteral("基础地址无效：请填写以 https:// 开头的完整地址。");
    const QString key = apiKey.trimmed();
    if (!key.isEmpty() && !aiApiKeyError(key).isEmpty())
        return QStringLiteral("API Key 无效：只能包含英文字母、数字和符号，不能有空格。");
    const QString error = m_settings.save(url, key);
    if (error.isEmpty())
        return {};
    qWarning().noquote() << "AI settings:" << error;
    return QStringLiteral("无法保存设置：%1").arg(error);
}
