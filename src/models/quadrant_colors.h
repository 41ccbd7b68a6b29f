#pragma once

#include "quadrant_type.h"

#include <QtGlobal>

#include <array>

// The colours of the four quadrants in every view, ARGB, each table in board order
// (quadrant::index). Each view has its own light shade of a quadrant's colour family; the views
// that follow the appearance share one dark shade.
namespace quadrant {

using ColorTable = std::array<quint32, 4>;

// Board cells and timeline cards, light: red 100, blue 100, yellow 100, grey 300.
inline constexpr ColorTable kFillLight = {0xFFFFCDD2, 0xFFBBDEFB, 0xFFFFF9C4, 0xFFE0E0E0};
// The calendar list's bars, light: red, blue, amber, grey.
inline constexpr ColorTable kBarLight = {0xFFF44336, 0xFF2196F3, 0xFFFFC107, 0xFF9E9E9E};
// Board cells, timeline cards and calendar bars, dark.
inline constexpr ColorTable kDark = {0xFF5A1E1E, 0xFF1E3F66, 0xFF5B4A14, 0xFF35393F};
// The completed tasks' stripes, in both appearances: red, blue, yellow 700, grey.
inline constexpr ColorTable kStripe = {0xFFF44336, 0xFF2196F3, 0xFFFBC02D, 0xFF9E9E9E};

quint32 fillColor(QuadrantType q, bool dark);
quint32 barColor(QuadrantType q, bool dark);
quint32 stripeColor(QuadrantType q);

} // namespace quadrant
