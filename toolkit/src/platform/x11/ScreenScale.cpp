/*
 * Settles the scale by precedence: a forced value above 0 wins, then Xft.dpi from the resource
 * string, then 1.
 */
#include "platform/x11/ScreenScale.h"

#include "widgets/TargetScale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>

namespace Tavo::x11 {

float screenScale(char const* forced, char const* resources)
{
    if (float const value = forcedScale(forced); value > 0.0f)
        return value;
    if (!resources)
        return 1.0f;
    XrmInitialize();
    XrmDatabase const database = XrmGetStringDatabase(resources);
    if (!database)
        return 1.0f;
    double scale = 1.0;
    char* type = nullptr;
    XrmValue value{};
    // The value found points into the database's own memory, so it is converted before the
    // database is destroyed.
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        scale = scaleForDpi(std::atof(value.addr));
    XrmDestroyDatabase(database);
    return static_cast<float>(scale);
}

} // namespace Tavo::x11
