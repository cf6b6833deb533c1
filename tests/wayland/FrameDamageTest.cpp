// What a Wayland frame sends: the bounding box of the pixels that changed since the
// frame on the screen, and for a buffer that was not on the screen, what it lacks.
#include "platform/wayland/ShmBuffer.h"

#include <gtest/gtest.h>

#include <vector>

using Tavo::Rectangle;
using Tavo::TargetBuffer;
using namespace Tavo::wayland;

namespace {

struct Pixels
{
    Pixels(int width, int height) : words(std::size_t(width * height), 0xFF102030u), target{nullptr, width * 4, width, height, 32}
    {
        target.pixels = words.data();
    }
    std::vector<std::uint32_t> words;
    TargetBuffer target;
};

} // namespace

TEST(FrameDamage, IsTheBoundingBoxOfTheChangedPixels)
{
    struct Case
    {
        std::vector<std::pair<int, int>> changed;
        Rectangle expected;
    };
    Case const cases[] = {
        {{}, {0, 0, 0, 0}},
        {{{0, 0}}, {0, 0, 1, 1}},
        {{{63, 47}}, {63, 47, 1, 1}},
        {{{5, 9}, {20, 3}}, {5, 3, 16, 7}},
        {{{0, 10}, {63, 10}}, {0, 10, 64, 1}},
    };
    for (Case const& c : cases) {
        Pixels a(64, 48), b(64, 48);
        for (auto [x, y] : c.changed)
            b.target.at(x, y) = 0xFFFFFFFF;
        EXPECT_EQ(changedArea(a.target, b.target, {0, 0, 64, 48}), c.expected) << c.changed.size();
    }
}

TEST(FrameDamage, LooksOnlyInsideTheRectangle)
{
    Pixels a(32, 32), b(32, 32);
    b.target.at(2, 2) = 0;
    b.target.at(20, 20) = 0;
    EXPECT_EQ(changedArea(a.target, b.target, {10, 10, 22, 22}), (Rectangle{20, 20, 1, 1}));
}

TEST(FrameDamage, ABufferOffTheScreenCatchesUpWithEverythingItMissed)
{
    // Two frames went to the screen through the other buffer; this one takes the
    // union of both changes and then matches the back buffer everywhere.
    Pixels back(40, 30), stale(40, 30);
    Rectangle missed{0, 0, 0, 0};
    back.target.at(3, 4) = 1;
    missed = unite(missed, {3, 4, 1, 1});
    back.target.at(30, 25) = 2;
    missed = unite(missed, {30, 25, 1, 1});
    EXPECT_EQ(missed, (Rectangle{3, 4, 28, 22}));
    copyPixels(back.target, stale.target, missed);
    EXPECT_EQ(back.words, stale.words);
    EXPECT_EQ(changedArea(back.target, stale.target, {0, 0, 40, 30}), (Rectangle{0, 0, 0, 0}));
}
