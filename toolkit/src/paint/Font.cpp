#include "paint/Font.h"

namespace Tavo {

// Constant-initialised, so it holds its value before any other global constructor runs.
char const* s_defaultFontFamily = Font::UIFont;

} // namespace Tavo
