/*
 * Picks a quadrant's ARGB colour by board index, from the view's light table or the shared dark
 * one.
 */
#include "quadrant_colors.h"

namespace quadrant {

quint32 fillColor(QuadrantType q, bool dark)
{
    return (dark ? kDark : kFillLight)[index(q)];
}

quint32 barColor(QuadrantType q, bool dark)
{
    return (dark ? kDark : kBarLight)[index(q)];
}

quint32 stripeColor(QuadrantType q)
{
    return kStripe[index(q)];
}

} // namespace quadrant
