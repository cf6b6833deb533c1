#pragma once
// The backend contract: one script of native input that every backend (headless, X11,
// Win32, Cocoa) is driven with, the widget that records what reaches it, and the
// checks that every backend must pass with the same records. Each backend's test
// produces the input its own way (calls, xdotool on the display, window messages) and
// hands the recording to expectContract().
//
// The script, in the probe's logical coordinates, on a window of c_width x c_height:
//   1. the pointer to c_press;          2. the left button down;
//   3. a drag to c_drag;                4. the left button up;
//   5. one wheel notch away from the user;
//   6. the Left key pressed and released;
//   7. the window resized to c_resizedWidth x c_resizedHeight by the window system;
//   8. part of the window exposed (drawn again);
//   9. a close request.

#include "widgets/Event.h"
#include "widgets/KeyCodes.h"
#include "paint/Painter.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace contract {

inline constexpr int c_width = 200;
inline constexpr int c_height = 120;
inline constexpr int c_pressX = 20, c_pressY = 30;
inline constexpr int c_dragX = 90, c_dragY = 50;
inline constexpr int c_resizedWidth = 240;
inline constexpr int c_resizedHeight = 160;
// The probe's colours: the left half and the right half of its client area.
inline constexpr std::uint32_t c_left = 0xCC2200;
inline constexpr std::uint32_t c_right = 0x0044AA;

// Records what reaches it; paints its left half c_left and its right half c_right.
class Probe : public Tavo::Widget
{
public:
    explicit Probe(char const* title) : Widget(nullptr, title, Tavo::LayoutHorizontal, 0, 0, 10, 10) {}

    void mouseEvent(Tavo::MouseEvent& e) override { mice.push_back(e); }
    void wheelEvent(Tavo::WheelEvent& e) override
    {
        wheels.push_back(e.delta);
        wheelX = e.x;
        wheelY = e.y;
    }
    void keyEvent(Tavo::KeyEvent& e) override { keys.push_back({e.key, e.released}); }
    void sizeEvent(Tavo::SizeEvent& e) override { sizes.push_back(e); }
    void paintEvent(Tavo::PaintEvent&) override
    {
        ++paints;
        Tavo::Painter painter(this);
        painter.setBrush(0xFF000000u | c_left);
        painter.drawRectangle(0, 0, width() / 2, height(), false);
        painter.setBrush(0xFF000000u | c_right);
        painter.drawRectangle(width() / 2, 0, width() - width() / 2, height(), false);
    }

    struct Key
    {
        int key;
        int released;
    };
    std::vector<Tavo::MouseEvent> mice;
    std::vector<int> wheels;
    int wheelX = -1, wheelY = -1; // where the pointer was for the last wheel step
    std::vector<Key> keys;
    std::vector<Tavo::SizeEvent> sizes;
    int paints = 0;
};

// Whether the recording holds steps 1 to 6 (the loops of a test wait for it).
inline bool hasInput(Probe const& probe)
{
    return probe.keys.size() >= 2 && !probe.wheels.empty();
}

// Steps 1 to 4: every record continues the one before it; the press, the drag and the
// release come in that order, at their places, with the left button held between.
inline void expectPointerContract(Probe const& probe)
{
    std::vector<Tavo::MouseEvent> const& mice = probe.mice;
    ASSERT_FALSE(mice.empty());
    for (std::size_t i = 1; i < mice.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mice[i].oldX, mice[i - 1].x);
        EXPECT_EQ(mice[i].oldY, mice[i - 1].y);
        EXPECT_EQ(mice[i].oldButtons, mice[i - 1].buttons);
        EXPECT_FALSE(mice[i].x == mice[i].oldX && mice[i].y == mice[i].oldY && mice[i].buttons == mice[i].oldButtons)
            << "a record that changes nothing";
    }
    std::size_t press = mice.size(), release = mice.size();
    for (std::size_t i = 0; i < mice.size(); ++i) {
        if (press == mice.size() && (mice[i].buttons & Tavo::LeftButton) && !(mice[i].oldButtons & Tavo::LeftButton))
            press = i;
        else if (press < i && release == mice.size() && !(mice[i].buttons & Tavo::LeftButton))
            release = i;
    }
    ASSERT_LT(press, mice.size()) << "no press";
    ASSERT_LT(release, mice.size()) << "no release";
    EXPECT_EQ(mice[press].x, c_pressX);
    EXPECT_EQ(mice[press].y, c_pressY);
    EXPECT_EQ(mice[release].x, c_dragX);
    EXPECT_EQ(mice[release].y, c_dragY);
    // The drag: moves with the button held, ending where the release is.
    ASSERT_GT(release, press + 0);
    EXPECT_EQ(mice[release - 1].buttons, Tavo::LeftButton);
    EXPECT_EQ(mice[release - 1].x, c_dragX);
    EXPECT_EQ(mice[release - 1].y, c_dragY);
    EXPECT_EQ(mice[release].oldButtons, Tavo::LeftButton);
    EXPECT_EQ(mice[release].buttons, 0);
}

// Steps 5 and 6: the wheel step carries the pointer, where the drag left it.
inline void expectWheelAndKeyContract(Probe const& probe)
{
    EXPECT_EQ(probe.wheels, std::vector<int>{120});
    EXPECT_EQ(probe.wheelX, c_dragX);
    EXPECT_EQ(probe.wheelY, c_dragY);
    ASSERT_EQ(probe.keys.size(), 2u);
    EXPECT_EQ(probe.keys[0].key, Tavo::KeyCode::Left);
    EXPECT_EQ(probe.keys[0].released, 0);
    EXPECT_EQ(probe.keys[1].key, Tavo::KeyCode::Left);
    EXPECT_EQ(probe.keys[1].released, 1);
}

// Step 7: the last size event goes from the first buffer to the resized one (one
// pixel larger than the client area), and the probe is laid out for it.
inline void expectResizeContract(Probe& probe)
{
    ASSERT_GE(probe.sizes.size(), 2u);
    EXPECT_EQ(probe.sizes.front().newWidth, c_width + 1);
    EXPECT_EQ(probe.sizes.front().newHeight, c_height + 1);
    EXPECT_EQ(probe.sizes.back().newWidth, c_resizedWidth + 1);
    EXPECT_EQ(probe.sizes.back().newHeight, c_resizedHeight + 1);
    EXPECT_EQ(probe.width(), c_resizedWidth + 1);
    EXPECT_EQ(probe.height(), c_resizedHeight + 1);
}

// `pixel(x, y)` (0xRRGGBB at a client position) shows the probe's two halves of a
// client area of width x height.
template <typename Pixel>
void expectProbeHalves(Pixel const& pixel, int width, int height)
{
    EXPECT_EQ(pixel(10, 10), c_left);
    EXPECT_EQ(pixel(width / 2 - 5, height - 10), c_left);
    EXPECT_EQ(pixel(width / 2 + 5, 10), c_right);
    EXPECT_EQ(pixel(width - 10, height - 10), c_right);
}

// Steps 7 and 8 as presented: the probe's two halves of the resized window.
template <typename Pixel>
void expectPresentedContract(Pixel const& pixel)
{
    expectProbeHalves(pixel, c_resizedWidth, c_resizedHeight);
}

} // namespace contract
