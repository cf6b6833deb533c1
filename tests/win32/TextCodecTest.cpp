// UTF-8 <-> UTF-16 through MultiByteToWideChar / WideCharToMultiByte.
#include <Tavo.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

TEST(Win32TextCodec, RoundTripsEveryPlane)
{
    struct Case
    {
        char const* utf8;
        char16_t const* utf16;
    };
    // The first emoji is U+1F600, bytes F0 9F 98 80, which must come out as the pair D83D DE00.
    // U+FFFF is the highest code that still fits in one unit.
    Case const cases[] = {
        {"plain ASCII", u"plain ASCII"},
        {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},             // two- and three-byte forms
        {"\xF0\x9F\x98\x80 \xF0\x90\x8D\x88", u"\U0001F600 \U00010348"}, // outside the basic plane: pairs
        {"\xEF\xBF\xBF", u"\uFFFF"},
    };
    for (Case const& c : cases) {
        Tavo::Utf16String const wide = Tavo::utf8ToUtf16(c.utf8);
        EXPECT_EQ(wide, Tavo::Utf16String(c.utf16)) << c.utf8;
        EXPECT_EQ(Tavo::utf16ToUtf8(wide.c_str()), c.utf8) << c.utf8;
        EXPECT_EQ(Tavo::String(c.utf8).toUtf16(), wide) << c.utf8;
    }
}

TEST(Win32TextCodec, LongTextsAreWholeAndEmptyStaysEmpty)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += (i % 3 == 0) ? "\xF0\x9F\x98\x80" : (i % 3 == 1 ? "\xC3\xA9" : "x");
    // Of the 1000 rounds, 334 add a four-byte emoji (i = 0, 3, ... 999), which takes two units.
    // 333 add a two-byte character and 333 an "x", one unit each, so 1334 units in all.
    Tavo::Utf16String const wide = Tavo::utf8ToUtf16(text.c_str());
    EXPECT_EQ(wide.size(), 334u * 2 + 333 + 333);
    EXPECT_EQ(Tavo::utf16ToUtf8(wide.c_str()), text);
    EXPECT_TRUE(Tavo::utf8ToUtf16("").empty());
    EXPECT_TRUE(Tavo::String().toUtf16().empty());
    EXPECT_EQ(Tavo::utf16ToUtf8(u""), "");
}

TEST(Win32TextCodec, AgreesWithTheSystemConverter)
{
    // What the system converter itself makes of texts with invalid parts: the toolkit
    // hands them over unchanged and reports nothing.
    for (char const* utf8 : {"a\x80" "b", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82" "x", "\xF5\x80", "\xFF"}) {
        // With length -1 the input is read up to its terminator, which is converted too, so
        // success returns at least 1. Flags 0 make invalid bytes convert to replacement characters
        // instead of failing the call.
        wchar_t expected[32] = {};
        ASSERT_GT(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, expected, 32), 0);
        Tavo::Utf16String const wide = Tavo::utf8ToUtf16(utf8);
        // Windows has a 16-bit wchar_t, so the units can be copied one for one before comparing.
        EXPECT_EQ(std::wstring(wide.begin(), wide.end()), std::wstring(expected)) << utf8;
        EXPECT_NE(wide.find(u'\uFFFD'), Tavo::Utf16String::npos) << utf8 << ": replaced";
    }
    EXPECT_EQ(Tavo::utf8ToUtf16("a\x80" "b").front(), u'a');
    EXPECT_EQ(Tavo::utf8ToUtf16("a\x80" "b").back(), u'b');
    // D800 opens a pair, but 'b' cannot close it. The lone half becomes U+FFFD (EF BF BD) and the
    // 'b' after it must survive.
    char16_t const loneHigh[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(Tavo::utf16ToUtf8(loneHigh), "a\xEF\xBF\xBD" "b");
}

} // namespace
