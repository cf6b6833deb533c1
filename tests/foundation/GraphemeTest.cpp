// User-perceived characters: where the caret may stand in UTF-8 text.

#include "foundation/Unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavo;

namespace {

// The text cut at every boundary, walking forwards.
std::vector<std::string> clusters(std::string const& text)
{
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t const next = unicode::nextGraphemeBoundary(text.data(), text.size(), pos);
        EXPECT_GT(next, pos);
        out.push_back(text.substr(pos, next - pos));
        pos = next;
    }
    return out;
}

// The same, walking backwards from the end.
std::vector<std::string> clustersBackwards(std::string const& text)
{
    std::vector<std::string> out;
    for (std::size_t pos = text.size(); pos > 0;) {
        std::size_t const previous = unicode::previousGraphemeBoundary(text.data(), text.size(), pos);
        EXPECT_LT(previous, pos);
        out.insert(out.begin(), text.substr(previous, pos - previous));
        pos = previous;
    }
    return out;
}

} // namespace

TEST(Grapheme, ClustersOfTheSamples)
{
    struct Case
    {
        char const* text;
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        {"Hello", {"H", "e", "l", "l", "o"}},
        {"Grüße", {"G", "r", "ü", "ß", "e"}},
        {"e\u0301x", {"e\u0301", "x"}},                             // a combining accent stays with its letter
        {"日本語", {"日", "本", "語"}},
        {"العربية", {"ا", "ل", "ع", "ر", "ب", "ي", "ة"}},
        {"עברית", {"ע", "ב", "ר", "י", "ת"}},
        {"हिन्दी", {"हि", "न्", "दी"}},                            // vowel signs and virama join their consonant
        {"👩‍👩‍👧 🇩🇪", {"👩‍👩‍👧", " ", "🇩🇪"}},                        // a ZWJ family, a flag
        {"🇩🇪🇫🇷🇮", {"🇩🇪", "🇫🇷", "🇮"}},                            // indicators pair up from the left
        {"\r\n\n", {"\r\n", "\n"}},
        {"\u1100\u1161\u11A8\uAC00\u11A8", {"\u1100\u1161\u11A8", "\uAC00\u11A8"}}, // Hangul jamo and syllables
        {"👍🏽!", {"👍🏽", "!"}},                                     // a skin-tone modifier
        {"a\u200D👩", {"a\u200D", "👩"}},                            // ZWJ joins pictographs only
        {"\xE2\x82" "a\x80", {"\xE2\x82", "a", "\x80"}},              // invalid bytes: one character each
        {"\u0600x", {"\u0600x"}},                                    // a prepended mark
    };
    for (Case const& c : cases) {
        EXPECT_EQ(clusters(c.text), c.expected) << c.text;
        EXPECT_EQ(clustersBackwards(c.text), c.expected) << c.text;
    }
}

TEST(Grapheme, StepsFromTheMiddleOfACluster)
{
    std::string const text = "ae\u0301\u0301b"; // a, e with two accents, b
    EXPECT_EQ(unicode::previousGraphemeBoundary(text.data(), text.size(), 4), 1u);
    EXPECT_EQ(unicode::previousGraphemeBoundary(text.data(), text.size(), 6), 1u);
    EXPECT_EQ(unicode::previousGraphemeBoundary(text.data(), text.size(), 0), 0u);
    EXPECT_EQ(unicode::nextGraphemeBoundary(text.data(), text.size(), text.size()), text.size());
}

TEST(Grapheme, ALongRunOfFlagsIsPairedWhereverTheWalkStarts)
{
    std::string text;
    for (int i = 0; i < 7; ++i)
        text += "🇩";                                       // 4 bytes each
    std::size_t const end = text.size();
    EXPECT_EQ(unicode::previousGraphemeBoundary(text.data(), end, end), 24u); // the odd one out
    EXPECT_EQ(unicode::previousGraphemeBoundary(text.data(), end, 24), 16u);
    EXPECT_EQ(unicode::nextGraphemeBoundary(text.data(), end, 8), 16u);
}
