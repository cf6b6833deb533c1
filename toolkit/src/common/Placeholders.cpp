#include "common/Placeholders.h"

#include "paint/Font.h"

namespace Tavo {

namespace details {
// In this order: the two placeholders, then the caption font.
Property<bool> g_unassignedBool;
Property<String> g_unassignedString;
} // namespace details

namespace {
struct CaptionFontInitialiser
{
    CaptionFontInitialiser() { s_defaultFontFamily = Font::UIFont; }
} const s_captionFontInitialiser;
} // namespace

} // namespace Tavo
