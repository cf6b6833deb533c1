/*
 * Turns an override string or the screen's Xft.dpi resource into a paint scale, falling through to
 * 1 when neither gives a usable number.
 */
#include "platform/x11/ScreenScale.h"

#include "foundation/Diagnostics.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tavo::x11 {

float screenScale(char const* forced, char const* resources)
{
    if (forced && *forced) {
        char* end = nullptr;
        float const value = std::strtof(forced, &end);
        if (end && *end == '\0' && value >= 0.5f && value <= 8.0f)
            return value;
        diagErr("TAVO_SCALE=%s is not a scale from 0.5 to 8: ignored\n", forced);
    }
    if (!resources)
        return 1.0f;
    XrmInitialize();
    XrmDatabase const database = XrmGetStringDatabase(resources);
    if (!database)
        return 1.0f;
    double scale = 1.0;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        double const dpi = std::atof(value.addr);
        // At 120 dpi 1.25 rounds to 1, at 144 dpi 1.5 rounds to 2, and 72 dpi is raised to 1.
        if (dpi > 0.0)
            scale = std::clamp(std::round(dpi / 96.0), 1.0, 8.0);
    }
    // value.addr points into the database, so this must come after the number is read.
    XrmDestroyDatabase(database);
    return static_cast<float>(scale);
}

} // namespace Tavo::x11
