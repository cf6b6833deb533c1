/*
 * Checks what a progress bar does to its property and exactly which pixels it paints. The fill
 * cases set a value, paint, and reduce a pixel row to runs of one colour, which are compared as
 * text with the expected runs. Most tests share a scene that binds one bar to an int property, but
 * the construction test builds its own, because its listener has to be connected before the bar
 * exists.
 */
#include "BoundWidgetScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

using namespace Tavo;

namespace {

using ProgressScene = test::BoundWidgetScene<ProgressBar, int>;

constexpr std::uint32_t c_frame = 0xBCBCBC;
constexpr std::uint32_t c_green = 0x06B025;
constexpr std::uint32_t c_grey = 0xE6E6E6;

using Runs = std::vector<std::pair<std::uint32_t, int>>;

// Runs of one colour, as text for readable failures: "BCBCBC x1, 06B025 x101, ...".
std::string text(Runs const& runs)
{
    std::string result;
    for (auto [colour, n] : runs) {
        char part[32];
        // The longest part is 2 + 8 + 2 + 11 characters plus the terminator, 24 in all, so 32
        // bytes are enough.
        std::snprintf(part, sizeof part, "%s%06X x%d", result.empty() ? "" : ", ", unsigned(colour), n);
        result += part;
    }
    return result;
}

std::string rowOf(ProgressScene const& s, int width, int y)
{
    Runs runs;
    for (int x = 0; x < width; ++x) {
        std::uint32_t const colour = s.pixel(x, y);
        // A new run starts at 0 and is counted by the increment below; testing for empty first
        // keeps back() valid at column 0.
        if (runs.empty() || runs.back().first != colour)
            runs.push_back({colour, 0});
        ++runs.back().second;
    }
    return text(runs);
}

} // namespace

TEST(ProgressBar, ConstructionSetsThirtyAndNotifies)
{
    // Starting at 77 shows that the 30 comes from the bar and not from the property.
    Property<int> property(77);
    std::vector<int> seen;
    struct Listener
    {
        std::vector<int>* seen;
        void changed(int v) { seen->push_back(v); }
    } listener{&seen};
    property.connect(&listener, &Listener::changed);
    HBox top(nullptr);
    ProgressBar bar(&top, property);
    EXPECT_EQ(property.get(), 30);
    EXPECT_EQ(seen, std::vector<int>{30});
    EXPECT_EQ(bar.m_valueProperty, &property);
    EXPECT_EQ(bar.m_property, &property);
    EXPECT_FALSE(bar.m_disabled.get());
}

TEST(ProgressBar, SizeOptions)
{
    ProgressScene s(202, 26);
    SizeOptions o{};
    s.widget->sizeOptions(o);
    EXPECT_EQ(o, (SizeOptions{64, 26, 128, 26, 65536, 26}));
}

TEST(ProgressBar, Fill)
{
    struct Case
    {
        int value;
        Runs row; // the middle row
    };
    // The green starts at column 1 and is 202 * value / 100 wide, rounded down: 50 gives 101, 30
    // gives 60 and 99 gives 199. At 100 it would be 202 wide, but only 201 columns are left. The
    // INT_MAX and INT_MIN rows need a product wider than int.
    Case const cases[] = {
        {50, {{c_frame, 1}, {c_green, 101}, {c_grey, 99}, {c_frame, 1}}},
        {30, {{c_frame, 1}, {c_green, 60}, {c_grey, 140}, {c_frame, 1}}},
        {0, {{c_frame, 1}, {c_grey, 200}, {c_frame, 1}}},
        {99, {{c_frame, 1}, {c_green, 199}, {c_grey, 1}, {c_frame, 1}}},
        // Not clamped: past 100 the bar covers the right frame column, below 0 the
        // grey part covers the left one.
        {100, {{c_frame, 1}, {c_green, 201}}},
        {150, {{c_frame, 1}, {c_green, 201}}},
        {INT_MAX, {{c_frame, 1}, {c_green, 201}}},
        {-10, {{c_grey, 201}, {c_frame, 1}}},
        {INT_MIN, {{c_grey, 201}, {c_frame, 1}}},
    };
    for (Case const& c : cases) {
        ProgressScene s(202, 26);
        s.property.setValue(c.value);
        s.window.paint();
        EXPECT_EQ(rowOf(s, 202, 13), text(c.row)) << c.value;
        // The top and bottom rows stay pure frame for every value, even where the fill covers a
        // side column.
        EXPECT_EQ(rowOf(s, 202, 0), text({{c_frame, 202}})) << c.value;
        EXPECT_EQ(rowOf(s, 202, 25), text({{c_frame, 202}})) << c.value;
    }
}

TEST(ProgressBar, EverySetValueRepaintsTwice)
{
    ProgressScene s(202, 26);
    s.property.setValue(s.property.get()); // its own value: both delegates again
    EXPECT_EQ(s.repaints(), 2);
    s.property.setValue(40);
    EXPECT_EQ(s.repaints(), 4);
    // set calls no delegate, so the count stays at 4 although the value changes.
    s.property.set(60);
    EXPECT_EQ(s.repaints(), 4);
}
