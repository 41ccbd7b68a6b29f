/*
 * Exposes to QML one theme object whose colour properties read a ThemeScheme chosen by `dark`,
 * plus fixed radii, paddings and elevations. Setting `dark` swaps the whole scheme and emits
 * darkChanged, the notify signal that every brightness-dependent property shares. The constant
 * sizes never change. Some properties reuse other getters: fieldFocusedOutline reads primary, and
 * fieldLabelColor reads onSurfaceVariant.
 */
#pragma once

#include "theme_scheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The one theme object of the app: the colour roles of the current brightness and the shapes
// and depths our styled controls share. Screens bind `dark` to the appearance setting.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

    Q_PROPERTY(QColor primary READ primary NOTIFY darkChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY darkChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY darkChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY darkChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY darkChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY darkChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY darkChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY darkChanged)
    Q_PROPERTY(QColor error READ error NOTIFY darkChanged)
    Q_PROPERTY(QColor background READ background NOTIFY darkChanged)
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY darkChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY darkChanged)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY darkChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY darkChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY darkChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY darkChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY darkChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY darkChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY darkChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY darkChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY darkChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY darkChanged)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface NOTIFY darkChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY darkChanged)

    Q_PROPERTY(int cardRadius MEMBER kCardRadius CONSTANT)
    Q_PROPERTY(int fieldRadius MEMBER kFieldRadius CONSTANT)
    Q_PROPERTY(int buttonRadius MEMBER kButtonRadius CONSTANT)
    Q_PROPERTY(int snackBarRadius MEMBER kSnackBarRadius CONSTANT)
    Q_PROPERTY(int dialogRadius MEMBER kDialogRadius CONSTANT)

    Q_PROPERTY(int cardElevation READ cardElevation NOTIFY darkChanged)
    Q_PROPERTY(int dialogElevation READ dialogElevation NOTIFY darkChanged)
    Q_PROPERTY(int snackBarElevation MEMBER kSnackBarElevation CONSTANT)
    Q_PROPERTY(QColor cardShadowColor READ cardShadowColor NOTIFY darkChanged)
    Q_PROPERTY(QColor cardBorderColor READ cardBorderColor NOTIFY darkChanged)
    Q_PROPERTY(int cardBorderWidth READ cardBorderWidth NOTIFY darkChanged)

    Q_PROPERTY(QColor fieldFill READ fieldFill NOTIFY darkChanged)
    Q_PROPERTY(QColor fieldOutline READ fieldOutline NOTIFY darkChanged)
    Q_PROPERTY(QColor fieldFocusedOutline READ primary NOTIFY darkChanged)
    Q_PROPERTY(int fieldFocusedOutlineWidth MEMBER kFieldFocusedOutlineWidth CONSTANT)
    Q_PROPERTY(QColor fieldLabelColor READ onSurfaceVariant NOTIFY darkChanged)

    Q_PROPERTY(int filledButtonPaddingH MEMBER kFilledButtonPaddingH CONSTANT)
    Q_PROPERTY(int filledButtonPaddingV MEMBER kButtonPaddingV CONSTANT)
    Q_PROPERTY(int textButtonPaddingH MEMBER kTextButtonPaddingH CONSTANT)
    Q_PROPERTY(int textButtonPaddingV MEMBER kButtonPaddingV CONSTANT)

    Q_PROPERTY(QColor dividerColor READ dividerColor NOTIFY darkChanged)
    Q_PROPERTY(int dividerThickness MEMBER kDividerThickness CONSTANT)

public:
    // Starts light, with the scheme matching the false default of m_dark.
    explicit AppTheme(QObject* parent = nullptr);

    bool dark() const { return m_dark; }
    // After it changes the value, every colour and elevation binding re-reads through darkChanged.
    void setDark(bool dark);

// Each role reads the current scheme.
#define ORVELLE_THEME_ROLE(name)                                                                   \
    QColor name() const                                                                            \
    {                                                                                              \
        return QColor::fromRgba(m_scheme.name);                                                    \
    }
    // Each role converts the stored ARGB value with fromRgba, so its alpha is kept. Only these
    // roles have getters; scheme fields such as onSecondary or surfaceDim are not exposed here.
    ORVELLE_THEME_ROLE(primary)
    ORVELLE_THEME_ROLE(onPrimary)
    ORVELLE_THEME_ROLE(primaryContainer)
    ORVELLE_THEME_ROLE(onPrimaryContainer)
    ORVELLE_THEME_ROLE(secondary)
    ORVELLE_THEME_ROLE(secondaryContainer)
    ORVELLE_THEME_ROLE(onSecondaryContainer)
    ORVELLE_THEME_ROLE(tertiary)
    ORVELLE_THEME_ROLE(error)
    ORVELLE_THEME_ROLE(background)
    ORVELLE_THEME_ROLE(onBackground)
    ORVELLE_THEME_ROLE(surface)
    ORVELLE_THEME_ROLE(surfaceContainerLow)
    ORVELLE_THEME_ROLE(surfaceContainerHigh)
    ORVELLE_THEME_ROLE(surfaceContainerHighest)
    ORVELLE_THEME_ROLE(onSurface)
    ORVELLE_THEME_ROLE(onSurfaceVariant)
    ORVELLE_THEME_ROLE(outline)
    ORVELLE_THEME_ROLE(outlineVariant)
    ORVELLE_THEME_ROLE(shadow)
    ORVELLE_THEME_ROLE(scrim)
    ORVELLE_THEME_ROLE(inverseSurface)
    ORVELLE_THEME_ROLE(inverseOnSurface)
    ORVELLE_THEME_ROLE(inversePrimary)
#undef ORVELLE_THEME_ROLE

    int cardElevation() const
    {
        // Dark cards are flat and get a border of width 1 instead; light cards have elevation 2,
        // with the shadow colour from cardShadowColor.
        return m_dark ? 0 : 2;
    }
    int dialogElevation() const
    {
        // Dialogs follow the same rule: no elevation in dark mode.
        return m_dark ? 0 : 8;
    }
    QColor cardShadowColor() const;
    // Transparent in light mode, where the border width is also 0.
    QColor cardBorderColor() const;
    int cardBorderWidth() const
    {
        // A border only in dark mode, pairing with the zero elevation there.
        return m_dark ? 1 : 0;
    }
    QColor fieldFill() const
    {
        // In dark mode a field uses the highest container tone; in light mode it uses the app's
        // own surface colour set by themeScheme.
        return m_dark ? surfaceContainerHighest() : surface();
    }
    // 20% of outline in both modes.
    QColor fieldOutline() const;
    // outlineVariant at half alpha.
    QColor dividerColor() const;

    // The colour with its alpha replaced; Qt 6.4's QML has no Qt.alpha().
    Q_INVOKABLE QColor withAlpha(const QColor& color, qreal alpha) const;

signals:
    // Emitted only when dark actually changes.
    void darkChanged();

private:
    // The CONSTANT MEMBER properties read these directly, so QML never sees them change.
    // kButtonPaddingV serves as the vertical padding of both filled and text buttons.
    static constexpr int kCardRadius = 16;
    static constexpr int kFieldRadius = 16;
    static constexpr int kButtonRadius = 12;
    static constexpr int kSnackBarRadius = 12;
    static constexpr int kDialogRadius = 24;
    static constexpr int kSnackBarElevation = 4;
    static constexpr int kFieldFocusedOutlineWidth = 2;
    static constexpr int kFilledButtonPaddingH = 24;
    static constexpr int kTextButtonPaddingH = 16;
    static constexpr int kButtonPaddingV = 12;
    static constexpr int kDividerThickness = 1;

    // Must agree with the constructor's themeScheme(false); setDark changes both together.
    bool m_dark = false;
    // A copy of the current brightness's scheme, replaced whole by setDark.
    ThemeScheme m_scheme;
};
