#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Tavo;

namespace Tavo {
// Found by argument-dependent look-up, so it lives beside the layout.
static std::ostream& operator<<(std::ostream& out, BackBufferLayout const& l)
{
    return out << "{" << l.width << ", " << l.height << ", " << l.stride << ", " << l.rows << "}";
}
} // namespace Tavo

// Sizes are computed in 64 bits; a layout whose stride, rows or sizes leave an int
// is the empty layout, never a wrapped-around one.
TEST(BackBuffer, LayoutIsComputedIn64BitsAndRefusesWhatDoesNotFit)
{
    struct Case
    {
        int width;
        int height;
        BackBufferLayout layout;
    };
    Case const cases[] = {
        {100, 50, {101, 51, 512, 64}},
        {-5, -5, {1, 1, 4, 1}},
        {0, 0, {1, 1, 4, 1}},
        {268435455, 0, {268435456, 1, 1 << 30, 1}}, // the widest that fits: a 2^30-byte stride
        {268435456, 0, {0, 0, 0, 0}},               // a stride of 2^31 bytes
        {600000000, 1, {0, 0, 0, 0}},               // 32 bits gave a stride of 0
        {INT_MAX, 1, {0, 0, 0, 0}},                 // 32 bits gave a negative width
        {1, INT_MAX, {0, 0, 0, 0}},
        {1, 1 << 30, {0, 0, 0, 0}},                 // 2^31 rows
    };
    for (Case const& c : cases) {
        BackBufferLayout const layout = backBufferLayout(c.width, c.height);
        EXPECT_EQ(layout, c.layout) << c.width << " x " << c.height;
        EXPECT_EQ(layout.bytes(), std::size_t(c.layout.stride) * std::size_t(c.layout.rows));
    }
}

// The same at a scale: the device size saturates instead of wrapping to a small one.
TEST(BackBuffer, HugeScaledWindowIsAnAllocationFailure)
{
    VBox top(nullptr);
    Button* const button = new Button(&top, "OK");
    ::testing::internal::CaptureStdout();
    HeadlessWindow window(top, INT_MAX, 1, 2.0f);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error making back buffer\n");
    EXPECT_EQ(window.layout().bytes(), 0u);
    EXPECT_EQ(top.width(), 0);
    EXPECT_EQ(button->width(), 0);
    window.paint();
    EXPECT_EQ(window.pixel(0, 0), 0u);
}

// A window far too wide for any buffer reports the allocation failure and has an
// empty buffer: painting it, and the views of its widgets, touch no memory.
TEST(BackBuffer, HugeWindowIsAnAllocationFailure)
{
    for (int width : {600000000, INT_MAX}) {
        SCOPED_TRACE(width);
        VBox top(nullptr);
        Button* const button = new Button(&top, "OK");
        ::testing::internal::CaptureStdout();
        HeadlessWindow window(top, width, 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error making back buffer\n");
        EXPECT_EQ(window.layout().bytes(), 0u);
        EXPECT_EQ(top.width(), 0);
        EXPECT_EQ(top.height(), 0);
        EXPECT_EQ(button->width(), 0);
        window.paint();
        EXPECT_EQ(window.pixel(0, 0), 0u);

        // A later sane size gets a buffer again.
        ::testing::internal::CaptureStdout();
        window.resize(40, 30);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(top.width(), 41);
        window.paint();
        EXPECT_EQ(window.pixel(0, 0), 0xF0F0F0u);
    }
}
