// Line-break opportunities from libunibreak.

#include "platform/LineBreaks.h"

#include <linebreak.h>

#include <mutex>

namespace Tavo::platform {

void lineBreakOpportunities(char const* text, std::size_t length, std::vector<bool>& breakBefore)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { init_linebreak(); });
    breakBefore.assign(length, false);
    if (length == 0)
        return;
    // The library marks the last byte of each character with whether a break may
    // follow it.
    std::vector<char> breaks(length);
    set_linebreaks_utf8(reinterpret_cast<utf8_t const*>(text), length, nullptr, breaks.data());
    for (std::size_t i = 0; i + 1 < length; ++i)
        breakBefore[i + 1] = breaks[i] == LINEBREAK_ALLOWBREAK || breaks[i] == LINEBREAK_MUSTBREAK;
}

} // namespace Tavo::platform
