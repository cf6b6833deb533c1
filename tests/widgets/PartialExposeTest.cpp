// A window that paints only what shows answers an expose that no repaint request
// accompanies from its last frame, painting nothing; any other window, and any frame
// after a repaint the tree asks for, paints and presents the whole.
#include "WidgetTestSupport.h"

#include "platform/headless/MemorySurface.h"
#include "widgets/ModernOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tavo;
using Log = std::vector<std::string>;

namespace {

// A tile that draws with every kind of painter operation across its whole view, so
// that pixels shown from an old frame differ from a fresh repaint's wherever the old
// frame is stale.
class Tile : public test::Recorder
{
public:
    Tile(Widget* parent, char const* name, Log& log, unsigned colour) : Recorder(parent, name, log), m_colour(colour)
    {
        m_flags.setValue(FillBackground);
        m_backgroundColour.setValue(colour);
    }
    void sizeOptions(SizeOptions& options) override { options = {10, 10, 37, 23, 37, 23}; }
    void setColour(unsigned colour)
    {
        m_colour = colour;
        m_backgroundColour.setValue(colour);
    }
    void paintEvent(PaintEvent& e) override
    {
        Recorder::paintEvent(e);
        Painter painter(this);
        painter.setBrush(0x80FFFFFF);
        painter.drawEllipse(3, 2, width() - 5, height() - 3);
        painter.setBrush(m_colour ^ 0x00FFFFFF);
        painter.drawEllipse(width() / 2, 1, width() / 2, height() - 2);
        Gradient const ramp{GT_VERTICAL, {{0xFF102030, 0.0f}, {0xFFE0D0C0, 1.0f}}, 0, 0, 2, 0, height() - 2};
        painter.drawGradient(1, 1, ramp, 6, height() - 2);
        Gradient const disc{GT_RADIAL, {{0xFFFFFF00, 0.0f}, {0xFF0000FF, 1.0f}}, 0, 5, 5, 6, 0};
        painter.drawGradient(width() - 12, height() - 12, disc, 11, 11);
        painter.setPen(0xFF000000);
        painter.drawLine(0, 0, width(), height());
        painter.drawLine(width(), 0, 0, height());
        painter.drawFocusRectangle(1, 1, width() - 2, height() - 2);
        painter.setFontFamily(s_defaultFontFamily);
        painter.setFontSize(7);
        painter.drawText(4, 3, String("Wg"));
    }

private:
    unsigned m_colour;
};

struct Form
{
    explicit Form(float scale) : window(top, 200, 130, scale)
    {
        for (int r = 0; r < 4; ++r) {
            auto* row = new HBox(&top);
            for (int c = 0; c < 4; ++c) {
                std::string const name = "t" + std::to_string(r) + std::to_string(c);
                tiles.push_back(new Tile(row, name.c_str(), log, 0xFF000000u | unsigned((r * 4 + c) * 0x0F0B07)));
            }
        }
        button = new Button(&top, "Apply");
        top.updateLayout();
    }

    // The client area in device pixels, row by row.
    std::vector<std::uint32_t> pixels() const
    {
        std::vector<std::uint32_t> all;
        TargetBuffer const& b = window.buffer();
        for (int y = 0; y < window.deviceHeight(); ++y)
            for (int x = 0; x < window.deviceWidth(); ++x)
                all.push_back(b.at(x, y));
        return all;
    }
    Rectangle presented() const { return static_cast<headless::MemorySurface*>(window.surface())->presented(); }

    Log log;
    VBox top{nullptr};
    HeadlessWindow window;
    std::vector<Tile*> tiles;
    Button* button = nullptr;
};

} // namespace

// With the option, an expose of part or all of the window after a painted frame
// calls no widget's paintEvent, leaves the buffer as that frame left it, and presents
// exactly the exposed part (cut to the window); those pixels are a whole repaint's.
TEST(PartialExpose, PresentsTheLastFrameWithoutPainting)
{
    struct Case
    {
        float scale;
        Rectangle exposed; // device pixels
    };
    for (Case const& c : {Case{1.0f, {30, 20, 50, 33}}, Case{1.0f, {0, 0, 1, 1}}, Case{1.0f, {150, 100, 200, 200}},
             Case{1.0f, {0, 0, 200, 130}}, Case{2.0f, {61, 41, 97, 67}}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " at " + std::to_string(c.exposed.x) + ","
                     + std::to_string(c.exposed.y) + " size " + std::to_string(c.exposed.width));
        Form form(c.scale);
        paintOnlyWhatShows(form.top);
        form.window.frame();
        std::vector<std::uint32_t> const painted = form.pixels();
        ASSERT_EQ(form.log.size(), form.tiles.size());

        form.log.clear();
        form.window.expose(c.exposed);
        ASSERT_TRUE(form.window.canPaint());
        form.window.frame();
        EXPECT_EQ(form.log, Log{});
        EXPECT_EQ(form.pixels(), painted);
        EXPECT_FALSE(form.window.isDirty());
        int const w = form.window.deviceWidth();
        int const h = form.window.deviceHeight();
        Rectangle const cut{c.exposed.x, c.exposed.y, std::min(c.exposed.width, w - c.exposed.x),
            std::min(c.exposed.height, h - c.exposed.y)};
        EXPECT_EQ(form.presented(), cut);

        // What a whole repaint gives now is what was presented.
        form.top.repaint();
        form.window.frame();
        EXPECT_EQ(form.log.size(), form.tiles.size());
        EXPECT_EQ(form.pixels(), painted);
    }
}

// Without the option an expose of one pixel still paints every widget and presents
// the whole window; with it, a repaint the tree asks for does the same.
TEST(PartialExpose, WholeWindowOtherwise)
{
    for (bool option : {false, true}) {
        SCOPED_TRACE(option ? "a repaint asked for" : "no option");
        Form form(1.0f);
        if (option)
            enableModernOptions(form.top);
        form.window.frame();
        std::vector<std::uint32_t> const whole = form.pixels();
        form.log.clear();
        if (option)
            form.tiles[0]->repaint();
        else
            form.window.expose({150, 100, 1, 1});
        form.window.frame();
        EXPECT_EQ(form.log.size(), form.tiles.size());
        EXPECT_EQ(form.pixels(), whole);
        TargetBuffer const& b = form.window.buffer();
        EXPECT_EQ(form.presented(), (Rectangle{0, 0, b.width, b.height}));
    }
}

// An expose with a repaint request before the frame: the request wins, and the frame
// paints the change; the expose after it shows that frame again without painting.
TEST(PartialExpose, RequestBeforeTheFrameMakesItWhole)
{
    Form form(1.0f);
    paintOnlyWhatShows(form.top);
    form.window.frame();
    std::vector<std::uint32_t> const before = form.pixels();
    Rectangle const first = form.tiles[0]->worldGeometry();
    Rectangle const corner{first.x + 1, first.y + 1, 3, 3};
    form.log.clear();
    form.window.expose(corner);
    form.tiles[15]->setColour(0xFF204060);
    form.tiles[15]->repaint();
    form.window.frame();
    EXPECT_EQ(form.log.size(), form.tiles.size());
    TargetBuffer const& b = form.window.buffer();
    EXPECT_EQ(form.presented(), (Rectangle{0, 0, b.width, b.height}));
    std::vector<std::uint32_t> const changed = form.pixels();
    EXPECT_NE(changed, before);

    form.log.clear();
    form.window.expose(corner);
    form.window.frame();
    EXPECT_EQ(form.log, Log{});
    EXPECT_EQ(form.pixels(), changed);
    EXPECT_EQ(form.presented(), corner);
}

// A child added after a frame leaves its repaint pending until something runs it: the
// next frame runs it and paints whole, so the new child shows.
TEST(PartialExpose, PendingRepaintOfANewChildMakesItWhole)
{
    Form form(1.0f);
    paintOnlyWhatShows(form.top);
    form.window.frame();
    form.log.clear();
    new Tile(form.tiles[0]->parentWidget(), "added", form.log, 0xFF336699);
    form.window.expose({0, 0, 1, 1});
    form.window.frame();
    EXPECT_NE(std::find(form.log.begin(), form.log.end(), "added:paint"), form.log.end());
    TargetBuffer const& b = form.window.buffer();
    EXPECT_EQ(form.presented(), (Rectangle{0, 0, b.width, b.height}));
}

// A new buffer (the window resized) is painted whole even when the frame that follows
// was asked for by the window system alone.
TEST(PartialExpose, NewBufferPaintsWhole)
{
    Form form(1.0f);
    paintOnlyWhatShows(form.top);
    form.window.frame();
    form.log.clear();
    form.window.resized(240, 150);
    form.window.expose({0, 0, 1, 1});
    form.window.frame();
    EXPECT_EQ(std::count_if(form.log.begin(), form.log.end(),
                  [](std::string const& entry) { return entry.ends_with(":paint"); }),
        std::ptrdiff_t(form.tiles.size()));
    TargetBuffer const& b = form.window.buffer();
    EXPECT_GE(b.width, 240);
    EXPECT_EQ(form.presented(), (Rectangle{0, 0, b.width, b.height}));
}
