// The panels' content without drawing: the explorer's outline of the demonstration
// tree, and the text view's wrap with a stand-in measure of half an em per
// character (7 units per character at size 14).
#include "Panels.h"
#include "DemonstrationTree.h"
#include "Scene.h"

#include "object/Object.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tavo;

namespace {

float halfEmPerCharacter(char const* text)
{
    return 0.5f * float(std::strlen(text));
}

std::vector<TextPiece> wrap(char const* text, float limit)
{
    return wrapText(text, limit, 14, &halfEmPerCharacter);
}

} // namespace

TEST(ObjectOutline, ListsTheDemonstrationTreeInPreOrderWithItsIndentation)
{
    std::vector<OutlineLine> const lines = objectOutline(g_objectTreeRoot);
    std::vector<std::pair<std::string, int>> const expected = {{"TestObject1", 0}, {"TestObject2", 0},
        {"TestObject21", 10}, {"TestObject22", 10}, {"TestObject23", 20}, {"TestObject3", 0}, {"TestObject4", 0},
        {"TestObject41", 10}};
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].name, expected[i].first);
        EXPECT_EQ(lines[i].indent, expected[i].second) << lines[i].name;
    }
}

TEST(ObjectOutline, EmptyTreesListNothing)
{
    Object lonely(nullptr, "alone");
    EXPECT_TRUE(objectOutline(&lonely).empty());
    EXPECT_TRUE(objectOutline(nullptr).empty());
}

struct ExpectedPiece
{
    int line;
    float indent;
    char const* text;
};

void expectPieces(std::vector<TextPiece> const& pieces, std::vector<ExpectedPiece> const& expected)
{
    ASSERT_EQ(pieces.size(), expected.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].line, expected[i].line) << i;
        EXPECT_FLOAT_EQ(pieces[i].indent, expected[i].indent) << i;
        EXPECT_EQ(pieces[i].text, expected[i].text) << i;
    }
}

TEST(WrapText, FillsLinesGreedilyWithinTheLimit)
{
    // 70 units: 10 characters a line.
    expectPieces(wrap("the quick brown fox jumps over", 70),
        {{1, 0, "the quick"}, {2, 0, "brown fox"}, {3, 0, "jumps over"}});
    // Runs of white space separate words like one blank.
    expectPieces(wrap("  a   b  ", 70), {{1, 0, "a b"}});
    expectPieces(wrap("", 70), {});
}

TEST(WrapText, CutsAWordWiderThanTheLineWhereItOverflows)
{
    expectPieces(wrap("ab abcdefghijklmnopqrstuvwxy z", 70),
        {{1, 0, "ab"}, {2, 0, "abcdefghij"}, {3, 0, "klmnopqrst"}, {4, 0, "uvwxy z"}});
}

TEST(WrapText, AlwaysAdvancesOnALineTooNarrowForOneCharacter)
{
    expectPieces(wrap("abc", 3), {{1, 0, "a"}, {2, 0, "b"}, {3, 0, "c"}});
    expectPieces(wrap("ab", -20), {{1, 0, "a"}, {2, 0, "b"}});
}

TEST(WrapText, ALineFeedEndsTheLine)
{
    expectPieces(wrap("one\ntwo\n\nthree", 700), {{1, 0, "one"}, {2, 0, "two"}, {4, 0, "three"}});
}

TEST(WrapText, ATabContinuesTheLineFourEmFurtherRight)
{
    // "tab" is 1.5 em: the text after the tab starts at (1.5 + 4) x 14 = 77.
    expectPieces(wrap("tab\t fox", 700), {{1, 0, "tab"}, {1, 77, "fox"}});
    // Two tabs add up; a new line starts without indentation.
    expectPieces(wrap("a\tb\tc\nd", 700), {{1, 0, "a"}, {1, 63, "b"}, {1, 126, "c"}, {2, 0, "d"}});
    // What does not fit after the tab goes to the next line.
    expectPieces(wrap("ab\tcdefghij", 100), {{1, 0, "ab"}, {2, 0, "cdefghij"}});
}

TEST(WrapText, TheSampleTextStaysWithinThePanel)
{
    float const limit = 200 - 15;
    std::vector<TextPiece> const pieces = wrap(g_sampleText, limit);
    ASSERT_FALSE(pieces.empty());
    std::string joined;
    for (TextPiece const& piece : pieces) {
        EXPECT_LE(piece.indent + halfEmPerCharacter(piece.text.c_str()) * 14, limit) << piece.text;
        joined += piece.text;
    }
    // Every non-blank character is kept, in order.
    std::string expected;
    for (char const* p = g_sampleText; *p; ++p) {
        if (*p != ' ' && *p != '\n' && *p != '\t')
            expected += *p;
    }
    std::erase(joined, ' ');
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(std::strlen(g_sampleText), 320u);
}
