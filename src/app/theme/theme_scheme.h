#pragma once

#include <QtGui/QRgb>

// The colour roles of one brightness of the app's scheme, as ARGB values.
// Field order is the order the generator writes (tools/generate_theme_scheme.mjs).
struct ThemeScheme
{
    QRgb primary;
    QRgb onPrimary;
    QRgb primaryContainer;
    QRgb onPrimaryContainer;
    QRgb secondary;
    QRgb onSecondary;
    QRgb secondaryContainer;
    QRgb onSecondaryContainer;
    QRgb tertiary;
    QRgb onTertiary;
    QRgb tertiaryContainer;
    QRgb onTertiaryContainer;
    QRgb error;
    QRgb onError;
    QRgb errorContainer;
    QRgb onErrorContainer;
    QRgb background;
    QRgb onBackground;
    QRgb surface;
    QRgb surfaceDim;
    QRgb surfaceBright;
    QRgb surfaceContainerLowest;
    QRgb surfaceContainerLow;
    QRgb surfaceContainer;
    QRgb surfaceContainerHigh;
    QRgb surfaceContainerHighest;
    QRgb surfaceVariant;
    QRgb onSurface;
    QRgb onSurfaceVariant;
    QRgb outline;
    QRgb outlineVariant;
    QRgb shadow;
    QRgb scrim;
    QRgb surfaceTint;
    QRgb inverseSurface;
    QRgb inverseOnSurface;
    QRgb inversePrimary;
};

// The tonal-spot scheme of seed 0xFF4F46E5 exactly as generated (theme_scheme.g.cpp).
const ThemeScheme& generatedScheme(bool dark);

// The app's scheme: the generated one with its own surface and background colours.
ThemeScheme themeScheme(bool dark);
