/*
 * Builds the app scheme from the generated one, replacing only surface and background for each
 * brightness.
 */
#include "theme_scheme.h"

namespace {
constexpr QRgb kLightSurface = 0xFFFFFFFF;
constexpr QRgb kDarkSurface = 0xFF121212;
constexpr QRgb kLightBackground = 0xFFF8FAFC;
constexpr QRgb kDarkBackground = 0xFF0A0A0A;
} // namespace

ThemeScheme themeScheme(bool dark)
{
    // A copy, so the generated scheme stays unchanged.
    ThemeScheme scheme = generatedScheme(dark);
    scheme.surface = dark ? kDarkSurface : kLightSurface;
    scheme.background = dark ? kDarkBackground : kLightBackground;
    return scheme;
}
