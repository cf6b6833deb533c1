/*
 * Turns override text or a screen density into a paint scale.
 */
#include "widgets/TargetScale.h"

#include "foundation/Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tavo {

float forcedScale(char const* forced)
{
    if (!forced || !*forced)
        return 0.0f;
    char* end = nullptr;
    float const value = std::strtof(forced, &end);
    // The end check refuses trailing text such as "2x"; NaN fails the range test.
    if (end && *end == '\0' && value >= 0.5f && value <= 8.0f)
        return value;
    diagErr("TAVO_SCALE=%s is not a scale from 0.5 to 8: ignored\n", forced);
    return 0.0f;
}

float scaleForDpi(double dpi)
{
    if (!(dpi > 0.0))
        return 1.0f;
    // 144 dpi is 1.5 and rounds up to 2.
    return static_cast<float>(std::clamp(std::round(dpi / 96.0), 1.0, 8.0));
}

} // namespace Tavo
