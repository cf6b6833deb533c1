// WM_CHAR units to UTF-8 and the modifiers of key and mouse records (platform/win32/InputTranslation.h).
#include "platform/win32/InputTranslation.h"

#include "platform/win32/Windows.h"
#include "widgets/Event.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using Tavo::win32::TypedText;

namespace {

// Feeds all units to one fresh TypedText and takes the text once at the end, so a high surrogate
// still waiting for its partner is settled by take().
std::string unitsToText(std::initializer_list<unsigned> units)
{
    TypedText typed;
    for (unsigned const unit : units)
        typed.addUnit(unit);
    return typed.take();
}

TEST(Win32TypedText, UnitsBecomeUtf8AndSurrogatePairsOneCharacter)
{
    struct Case
    {
        // The list does not own its units; their arrays live as long as cases because each list is
        // initialized in place by the braces below.
        std::initializer_list<unsigned> units;
        char const* text;
    };
    // The pair works out as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. In the last row the second
    // high surrogate turns the first into U+FFFD but still pairs with the low one after it.
    Case const cases[] = {
        {{'a'}, "a"},
        {{0xFC}, "\xC3\xBC"},                          // ü
        {{0x20AC}, "\xE2\x82\xAC"},                    // €
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},        // U+1F600, a pair
        {{0xB4, 'x'}, "\xC2\xB4x"},                    // a dead key and a letter it does not combine with
        {{0xDE00}, "\xEF\xBF\xBD"},                    // a low surrogate alone
        {{0xD83D, 'a'}, "\xEF\xBF\xBD" "a"},           // a high surrogate without its partner
        {{0xD83D}, "\xEF\xBF\xBD"},                    // ... or with nothing after it
        {{0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(unitsToText(c.units), c.text);
}

TEST(Win32TypedText, TakeEmptiesAndCodePointsAreChecked)
{
    TypedText typed;
    EXPECT_TRUE(typed.isEmpty());
    // Half a pair gives no text yet, but it already counts as content.
    typed.addUnit(0xD83D);
    EXPECT_FALSE(typed.isEmpty());
    // A whole code point cannot complete the waiting half, so the half comes out first, as U+FFFD.
    typed.addCodePoint(0x1F600);
    EXPECT_EQ(typed.take(), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_EQ(typed.take(), "");
    // One past the last code point, then a surrogate, which UTF-8 cannot encode: each gives a
    // U+FFFD of its own.
    typed.addCodePoint(0x110000);
    typed.addCodePoint(0xD800);
    EXPECT_EQ(typed.take(), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Win32KeyModifiers, AltGrTextCountsNeitherCtrlNorAlt)
{
    using namespace Tavo;
    struct Case
    {
        bool shift, control, alt;
        char const* typed;
        int modifiers;
    };
    // Windows reports AltGr as Ctrl and Alt together, so the text decides: a printable character
    // drops both, while no text or a control character keeps them. Shift stays in either case.
    Case const cases[] = {
        {false, false, false, "a", 0},
        {true, false, false, "A", ShiftModifier},
        {false, true, false, "\x03", ControlModifier},                     // Ctrl+C
        {true, true, false, "", ShiftModifier | ControlModifier},          // Ctrl+Shift+Left
        {false, false, true, "", AltModifier},
        {false, true, true, "\xE2\x82\xAC", 0},                            // AltGr+E: €
        {true, true, true, "@", ShiftModifier},                            // Shift+AltGr
        {false, true, true, "", ControlModifier | AltModifier},            // Ctrl+Alt+Left
        {false, true, true, "\x03", ControlModifier | AltModifier},
    };
    for (Case const& c : cases)
        EXPECT_EQ(win32::keyModifiers(c.shift, c.control, c.alt, c.typed), c.modifiers) << c.typed;
}

TEST(Win32MouseModifiers, FromTheMessageFlagsAndAlt)
{
    using namespace Tavo;
    struct Case
    {
        unsigned long flags;
        bool alt;
        int modifiers;
    };
    // The button flags share a word with MK_SHIFT and MK_CONTROL and must not show up as
    // modifiers. Alt has no flag in that word, hence the separate argument.
    Case const cases[] = {
        {0, false, 0},
        {MK_LBUTTON, false, 0},
        {MK_LBUTTON | MK_SHIFT, false, ShiftModifier},
        {MK_LBUTTON | MK_CONTROL, false, ControlModifier},
        {MK_SHIFT | MK_CONTROL | MK_RBUTTON, true, ShiftModifier | ControlModifier | AltModifier},
        {MK_MBUTTON, true, AltModifier},
    };
    for (Case const& c : cases)
        EXPECT_EQ(win32::mouseModifiers(c.flags, c.alt), c.modifiers) << c.flags;
}

} // namespace
