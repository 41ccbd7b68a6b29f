#include "theme_mode_provider.h"

#include "boxstore/box.h"

namespace {
const QString kKey = QStringLiteral("theme_mode");
}

AppThemeModeNotifier::AppThemeModeNotifier(box::Box* settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    const box::Value stored = m_settings->get(kKey);
    if (stored.kind() == box::Value::Kind::Text && stored.toText() == QLatin1String("dark"))
        m_mode = Dark;
}

void AppThemeModeNotifier::setThemeMode(ThemeMode mode)
{
    if (mode != m_mode) {
        m_mode = mode;
        emit themeModeChanged();
    }
    const QString text = mode == Dark ? QStringLiteral("dark") : QStringLiteral("light");
    m_settings->put(kKey, box::Value::text(text), [](const QString& error) {
        // The new appearance stays for this run; the old one comes back at the next start.
        if (!error.isEmpty())
            qWarning().noquote() << "Saving the appearance failed:" << error;
    });
}
