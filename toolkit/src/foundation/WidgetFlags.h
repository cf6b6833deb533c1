#pragma once
#include <cstdint>

namespace Tavo {

// The widget flag set, a 32-bit word. The toolkit only ever compares it with
// FillBackground (equality, not a bit test).
enum WidgetFlags : std::uint32_t {
    NoWidgetFlags = 0,
    FillBackground = 1,
};

} // namespace Tavo
