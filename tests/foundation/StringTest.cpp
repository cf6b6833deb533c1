#include <Tavo.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

using Tavo::String;

TEST(String, TextAloneKeepsPercentSigns)
{
    EXPECT_EQ(String("100% sure %d"), "100% sure %d");
    EXPECT_EQ(String("%d%%", 100), "100%");
    EXPECT_EQ(String(static_cast<char const*>(nullptr)), "");
}

TEST(String, FormattingAroundTheFirstBuffer)
{
    // 99 characters fit the first 100-byte attempt; 100 and more need the second.
    for (int length : {0, 1, 98, 99, 100, 101, 199, 4096, 70000}) {
        String const text("%s", std::string(std::size_t(length), 'x').c_str());
        EXPECT_EQ(text.size(), std::size_t(length)) << length;
        EXPECT_EQ(text, std::string(std::size_t(length), 'x'));
    }
    String const mixed("%05d|%-3s|%.2f|%x", 42, "ab", 3.14159, 255u);
    EXPECT_EQ(mixed, "00042|ab |3.14|ff");
}

// A width the formatter cannot count (INT_MIN) fails with EOVERFLOW in any buffer: it
// gives the empty text at once instead of retrying with ever larger buffers.
TEST(String, FormatThatNoBufferCanHoldGivesEmptyTextAtOnce)
{
    auto const start = std::chrono::steady_clock::now();
    EXPECT_EQ(String("%*d", INT_MIN, 1), "");
    EXPECT_EQ(String("%*d|", INT_MIN, 1), "");
    EXPECT_EQ(String("%s %*d", "x", INT_MIN, 1), "");
    EXPECT_EQ(String("%.*f", INT_MAX, 1.0), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// The 64 MiB cap holds for texts the formatter can make, too: one that needs more than
// the cap (text and terminating zero) is empty, one that just fits is whole.
TEST(String, FormattedTextIsCappedAt64MiB)
{
    constexpr int c_cap = 64 << 20;
    EXPECT_EQ(String("%999999999d", 1), "");
    EXPECT_EQ(String("%*d", c_cap, 1), "");
#ifndef _WIN32
    // (The Windows build's C library overflows its stack padding a field of a few MiB.)
    String const largest("%*d", c_cap - 1, 7);
    ASSERT_EQ(largest.size(), std::size_t(c_cap - 1));
    EXPECT_EQ(largest.back(), '7');
    EXPECT_EQ(largest.front(), ' ');
#endif
    // A large precision on a text only bounds it.
    EXPECT_EQ(String("%.999999999s|%ld|%5.1f|%c", "abc", 42L, 2.5, 'z'), "abc|42|  2.5|z");
    // Arguments of every width before a '*' are passed over as the formatter reads them.
    EXPECT_EQ(String("%lld %hd %zu %*s%.*d", 7LL, short(4), std::size_t(9), 3, "a", 3, 5), "7 4 9   a005");
    EXPECT_EQ(String("%Lg %g %p %*d", 1.5L, 0.5, static_cast<void*>(nullptr), INT_MIN, 1), "");
}

TEST(String, EmptyFormsAreEqual)
{
    EXPECT_EQ(String(), String(""));
    EXPECT_EQ(String().size(), 0u);
    EXPECT_TRUE(String().toUtf16().empty());
    EXPECT_TRUE(Tavo::utf8ToUtf16(nullptr).empty());
    EXPECT_EQ(Tavo::utf16ToUtf8(nullptr), "");
}

TEST(String, Utf16RoundTrips)
{
    char const* const texts[] = {
        "plain ASCII",
        "caf\xC3\xA9 \xE2\x82\xAC",                      // U+00E9, U+20AC
        "\xF0\x9F\x98\x80 and \xF0\x90\x80\x80",          // U+1F600, U+10000 (surrogate pairs)
        "\xF4\x8F\xBF\xBF",                              // U+10FFFF, the last code point
        "\xEF\xBF\xBD",                                  // U+FFFD itself
    };
    for (char const* text : texts) {
        Tavo::Utf16String const wide = String(text).toUtf16();
        EXPECT_EQ(Tavo::utf16ToUtf8(wide.c_str()), text);
    }
    EXPECT_EQ(String("\xF0\x9F\x98\x80").toUtf16(), Tavo::Utf16String(u"\U0001F600"));
    EXPECT_EQ(String("\xF0\x9F\x98\x80").toUtf16().size(), 2u);
}

TEST(String, LongTextsConvertWhole)
{
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += "\xC3\xA9"; // 300 characters, 600 bytes
    Tavo::Utf16String const wide = Tavo::utf8ToUtf16(longText.c_str());
    EXPECT_EQ(wide.size(), 300u);
    EXPECT_EQ(Tavo::utf16ToUtf8(wide.c_str()), longText);
}

TEST(String, InvalidInputIsReplacedNotReported)
{
    struct Case
    {
        char const* utf8;
        char16_t const* utf16;
    };
    Case const cases[] = {
        {"a\x80" "b", u"a\uFFFDb"},                 // stray continuation byte
        {"a\xC3", u"a\uFFFD"},                      // truncated at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong form: each byte replaced
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // an encoded surrogate
        {"\xE2\x82" "x", u"\uFFFDx"},               // truncated in the middle: one U+FFFD
        {"\xF5\x80", u"\uFFFD\uFFFD"},              // beyond U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Tavo::utf8ToUtf16(c.utf8), Tavo::Utf16String(c.utf16)) << c.utf8;

    char16_t const loneHigh[] = {u'a', 0xD800, u'b', 0};
    char16_t const loneLow[] = {0xDC00, 0};
    EXPECT_EQ(Tavo::utf16ToUtf8(loneHigh), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Tavo::utf16ToUtf8(loneLow), "\xEF\xBF\xBD");
}
