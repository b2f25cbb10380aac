/*
 * Both conversions scale first and then round through roundToInt, which clamps what roundHalfEven
 * returns.
 */
#include "platform/twips.h"

#include <cmath>
#include <limits>

namespace platform {

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double away = std::round(value); // halves away from zero
    // For 2.5, away is 3, odd and 0.5 off, so 5 - 3 gives 2; 3.5 gives 4 and stays.
    if (std::fabs(value - away) == 0.5 && std::fmod(away, 2.0) != 0.0)
        return 2.0 * value - away; // the even neighbour, one nearer zero
    return away;
}

int roundToInt(double value)
{
    const double r = roundHalfEven(value);
    if (std::isnan(r))
        return 0;
    // The ends are tested before the cast, which is undefined out of range.
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

int twipsToPixels(double twips) { return roundToInt(twips / kTwipsPerPixel); }

int pixelsToTwips(double pixels) { return roundToInt(pixels * kTwipsPerPixel); }

} // namespace platform
