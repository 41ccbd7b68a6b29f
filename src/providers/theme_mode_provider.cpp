/*
 * Holds the light or dark mode. It is read from the settings box when constructed and written back
 * on every set, while themeModeChanged fires only on an actual change.
 */
#include "theme_mode_provider.h"

#include "boxstore/box.h"

AppThemeModeNotifier::AppThemeModeNotifier(box::Box* settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    const box::Value stored = m_settings->get(storageKey());
    // Anything but the exact text for Dark leaves the default Light, including a missing or
    // non-text value.
    if (stored.kind() == box::Value::Kind::Text && stored.toText() == storedText(Dark))
        m_mode = Dark;
}

QString AppThemeModeNotifier::storageKey()
{
    return QStringLiteral("theme_mode");
}

QString AppThemeModeNotifier::storedText(ThemeMode mode)
{
    return mode == Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void AppThemeModeNotifier::setThemeMode(ThemeMode mode)
{
    if (mode != m_mode) {
        m_mode = mode;
        emit themeModeChanged();
    }
    m_settings->put(storageKey(), box::Value::text(storedText(mode)), [](const QString& error) {
        // The new appearance stays for this run; the old one comes back at the next start.
        if (!error.isEmpty())
            qWarning().noquote() << "Saving the appearance failed:" << error;
    });
}
