/*
 * Implements the theme's brightness switch and the colours it derives by replacing alpha.
 */
#include "app_theme.h"

AppTheme::AppTheme(QObject* parent)
    : QObject(parent)
    , m_scheme(themeScheme(false))
{}

void AppTheme::setDark(bool dark)
{
    // Same value: no scheme rebuild and no signal.
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_scheme = themeScheme(dark);
    emit darkChanged();
}

QColor AppTheme::cardShadowColor() const
{
    // Dark mode has no card shadow (alpha 0); light mode shades at 5%.
    return withAlpha(Qt::black, m_dark ? 0.0 : 0.05);
}

QColor AppTheme::cardBorderColor() const
{
    return m_dark ? withAlpha(outline(), 0.2) : QColor(Qt::transparent);
}

QColor AppTheme::fieldOutline() const
{
    return withAlpha(outline(), 0.2);
}

QColor AppTheme::dividerColor() const
{
    return withAlpha(outlineVariant(), 0.5);
}

// Works on a copy, so the argument keeps its own alpha.
QColor AppTheme::withAlpha(const QColor& color, qreal alpha) const
{
    QColor result = color;
    result.setAlphaF(float(alpha));
    return result;
}
