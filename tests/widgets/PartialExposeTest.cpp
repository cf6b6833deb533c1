// A window that paints only what shows answers an expose of part of it with that
// part alone; any other window, and any repaint the tree asks for, paints the whole.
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
// that a cut through it shows any drawing that depends on where the cut lies.
class Tile : public test::Recorder
{
public:
    Tile(Widget* parent, char const* name, Log& log, unsigned colour) : Recorder(parent, name, log), m_colour(colour)
    {
        m_flags.setValue(FillBackground);
        m_backgroundColour.setValue(colour);
    }
    void sizeOptions(SizeOptions& options) override { options = {10, 10, 37, 23, 37, 23}; }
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
    void fill(std::uint32_t colour)
    {
        TargetBuffer const& b = window.buffer();
        for (int y = 0; y < b.height; ++y)
            std::fill(b.row(y), b.row(y) + b.width, colour);
    }
    Rectangle presented() const { return static_cast<headless::MemorySurface*>(window.surface())->presented(); }

    Log log;
    VBox top{nullptr};
    HeadlessWindow window;
    std::vector<Tile*> tiles;
    Button* button = nullptr;
};

bool inside(Rectangle const& r, int x, int y)
{
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

bool meets(Rectangle const& a, Rectangle const& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

constexpr std::uint32_t c_marker = 0xFF13579B;

} // namespace

// With the option, the pixels inside the exposed rectangle are those a whole repaint
// gives, the pixels outside are left as they were, only the tiles whose views meet the
// rectangle are painted (in tree order), and only the rectangle is presented.
TEST(PartialExpose, PaintsAndPresentsOnlyTheExposedPart)
{
    struct Case
    {
        float scale;
        Rectangle exposed; // device pixels
    };
    for (Case const& c : {Case{1.0f, {30, 20, 50, 33}}, Case{1.0f, {0, 0, 1, 1}}, Case{1.0f, {150, 100, 200, 200}},
             Case{2.0f, {61, 41, 97, 67}}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " at " + std::to_string(c.exposed.x) + ","
                     + std::to_string(c.exposed.y));
        Form form(c.scale);
        paintOnlyWhatShows(form.top);
        form.window.frame();
        std::vector<std::uint32_t> const whole = form.pixels();
        ASSERT_EQ(form.log.size(), form.tiles.size());

        form.fill(c_marker);
        form.log.clear();
        form.window.expose(c.exposed);
        form.window.frame();

        int const w = form.window.deviceWidth();
        int const h = form.window.deviceHeight();
        std::vector<std::uint32_t> const after = form.pixels();
        int wrongInside = 0, wrongOutside = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::size_t const i = std::size_t(y) * std::size_t(w) + std::size_t(x);
                if (inside(c.exposed, x, y))
                    wrongInside += after[i] != whole[i];
                else
                    wrongOutside += after[i] != c_marker;
            }
        }
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(wrongOutside, 0);

        Log expected;
        for (Tile* tile : form.tiles) {
            Rectangle const world = tile->worldGeometry();
            Rectangle const device = form.window.toDevice(Rectangle{world.x, world.y, tile->width(), tile->height()});
            if (meets(device, c.exposed))
                expected.push_back(std::string(tile->name().c_str()) + ":paint");
        }
        EXPECT_EQ(form.log, expected);
        EXPECT_LT(form.log.size(), form.tiles.size());
        Rectangle const cut{c.exposed.x, c.exposed.y, std::min(c.exposed.width, w - c.exposed.x),
            std::min(c.exposed.height, h - c.exposed.y)};
        EXPECT_EQ(form.presented(), cut);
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
        form.fill(c_marker);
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

// An expose with a repaint request before the frame: the request wins.
TEST(PartialExpose, RequestBeforeTheFrameMakesItWhole)
{
    Form form(1.0f);
    paintOnlyWhatShows(form.top);
    form.window.frame();
    Rectangle const first = form.tiles[0]->worldGeometry();
    Rectangle const corner{first.x + 1, first.y + 1, 3, 3};
    form.log.clear();
    form.window.expose(corner);
    form.tiles[15]->repaint();
    form.window.frame();
    EXPECT_EQ(form.log.size(), form.tiles.size());
    form.log.clear();
    form.window.expose(corner);
    form.window.frame();
    EXPECT_EQ(form.log, (Log{"t00:paint"}));
    EXPECT_EQ(form.presented(), corner);
}
