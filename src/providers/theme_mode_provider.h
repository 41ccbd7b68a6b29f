#pragma once

#include <QObject>

namespace box {
class Box;
}

// The light or dark appearance, remembered in the settings box under "theme_mode".
class AppThemeModeNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ThemeMode themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY themeModeChanged)
public:
    enum ThemeMode
    {
        Light,
        Dark
    };
    Q_ENUM(ThemeMode)

    // Loads the stored mode at once, so the first frame already has it.
    explicit AppThemeModeNotifier(box::Box* settings, QObject* parent = nullptr);

    // The settings box key, and the text stored under it for each mode.
    static QString storageKey();
    static QString storedText(ThemeMode mode);

    ThemeMode themeMode() const { return m_mode; }
    bool isDark() const { return m_mode == Dark; }

    // Takes effect at once (listeners hear of it only when it differs) and is stored every time.
    Q_INVOKABLE void setThemeMode(ThemeMode mode);

signals:
    void themeModeChanged();

private:
    box::Box* m_settings;
    ThemeMode m_mode = Light;
};
