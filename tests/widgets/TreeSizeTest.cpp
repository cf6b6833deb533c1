// Trees far deeper or wider than any description: built in code, laid out, painted,
// clicked and destroyed without exhausting the stack, sizes that add up past an int,
// and work that stays in proportion to the number of children.
#include "WidgetTestSupport.h"
#include "widgets/HeadlessWindow.h"

#include "widgets/ModernOptions.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Tavo;
using Log = std::vector<std::string>;

namespace {

// A childless widget that counts how often it is measured.
class Counted : public Widget
{
public:
    Counted(Widget* parent, int& measured) : Widget(parent, "counted", LayoutHorizontal, 0, 0, 10, 10), m_measured(measured) {}
    void sizeOptions(SizeOptions& options) override
    {
        ++m_measured;
        options = {20, 20, 20, 20, 20, 20};
    }

private:
    int& m_measured;
};

} // namespace

// 100,000 boxes, each the only child of the one before, built top-down in a shown
// window, with a recorder at the bottom. With margins of 0 each view is one column and
// one row short of its parent's, so views empty out a few hundred levels down; the
// events still reach the bottom.
TEST(TreeSize, AChainOneHundredThousandDeep)
{
    constexpr int c_depth = 100000;
    Log log;
    Property<String> text(String("deep"));
    VBox top(nullptr);
    HeadlessWindow window(top, 600, 400);
    std::vector<Widget*> chain{&top};
    top.m_margin.setValue(0);
    for (int i = 0; i < c_depth; ++i) {
        auto* box = new VBox(chain.back());
        box->m_margin.setValue(0);
        chain.push_back(box);
    }
    auto* deepest = new test::Recorder(chain.back(), "deep", log);
    auto* edit = new LineEdit(chain.back(), text); // its caret timer is asked of the window

    // Laid out: every level fills its parent's view.
    EXPECT_EQ(chain[300]->worldY(), 0);
    EXPECT_EQ(chain[300]->width(), 601 - 300);
    EXPECT_EQ(chain[300]->height(), 401 - 300);
    EXPECT_EQ(deepest->width(), 0);
    EXPECT_EQ(deepest->worldGeometry().y, 0);
    ASSERT_EQ(window.timers().size(), 1u);
    EXPECT_EQ(edit->m_timerId, window.timers()[0].id);

    window.paint();
    window.click(10, 10);
    window.tick(3);
    deepest->m_acceptKeys = true;
    window.key('k');
    EXPECT_EQ(log, (Log{"deep:paint", "deep:timer 3", "deep:key 107"}));
    EXPECT_TRUE(chain[300]->isHovered());
    EXPECT_FALSE(chain[700]->isHovered()); // its view is empty
    EXPECT_EQ(window.pixel(300, 200), 0xF0F0F0u);

    // Tab finds nothing to focus: the line edit shows nothing.
    enableKeyboardFocus(top);
    window.key(KeyCode::Tab);
    EXPECT_FALSE(edit->m_focus.get());

    delete chain[1];
    EXPECT_TRUE(top.children().empty());
    EXPECT_FALSE(window.timers()[0].running); // the line edit stopped its timer as it went
}

// Forty thousand unlimited maxima (a description of 40,000 empty boxes) add up past an
// int: the sum saturates, and the rest of the options are what they always were.
TEST(TreeSize, SizeOptionsOfManyUnlimitedChildrenSaturate)
{
    constexpr int c_count = 40000;
    VBox column(nullptr);
    {
        DeferredLayout building;
        for (int i = 0; i < c_count; ++i)
            new VBox(&column);
    }
    SizeOptions o{};
    column.sizeOptions(o);
    int const overhead = (c_count - 1) * 5 + 10;
    EXPECT_EQ(o, (SizeOptions{10, overhead, 256 + 10, c_count * 256 + overhead, 65536 + 10, INT_MAX}));
}

// Children whose minima add up past an int keep their minima; positions past INT_MAX
// saturate there.
TEST(TreeSize, LayoutOfChildrenWhoseSizesAddUpPastAnInt)
{
    constexpr int c_count = 40000;
    VBox column(nullptr);
    HeadlessWindow window(column, 300, 200);
    {
        DeferredLayout building;
        for (int i = 0; i < c_count; ++i)
            new test::FixedWidget(&column, {0, 60000, 0, 60000, 65536, 65536});
    }
    auto y = [&column](std::size_t i) { return static_cast<Widget*>(column.children()[i])->y(); };
    EXPECT_EQ(y(0), 5);
    EXPECT_EQ(y(1), 5 + 60005);
    EXPECT_EQ(y(35787), 5 + 35787 * 60005);
    EXPECT_EQ(y(c_count - 1), INT_MAX);
}

// Adding children one by one to a shown box measures each of them a bounded number of
// times, not once for every sibling added after it; the result is the one a single
// layout gives.
TEST(TreeSize, AddingChildrenMeasuresEachOnlyAFewTimes)
{
    constexpr int c_count = 300;
    HBox top(nullptr);
    HeadlessWindow window(top, 400, 300);
    auto* column = new VBox(&top);
    int measured = 0;
    for (int i = 0; i < c_count; ++i)
        new Counted(column, measured);
    Widget* const last = static_cast<Widget*>(column->children().back());
    EXPECT_EQ(last->y(), 5 + (c_count - 1) * 25);
    EXPECT_EQ(last->width(), 20);
    EXPECT_LE(measured, 3 * c_count);

    // A child added by a handler is placed and its parent repainted before the event
    // is over.
    struct Adder : Widget
    {
        explicit Adder(Widget* parent) : Widget(parent, "adder", LayoutVertical, 0, 0, 10, 10) {}
        void keyEvent(KeyEvent& e) override
        {
            added = new Widget(this, "added", LayoutHorizontal, 0, 0, 10, 10);
            e.accepted = true;
        }
        Widget* added = nullptr;
    };
    auto* adder = new Adder(&top);
    window.key('a');
    window.clearInvalidated();
    ASSERT_NE(adder->added, nullptr);
    EXPECT_EQ(adder->added->x(), 5);
    EXPECT_TRUE(window.invalidated().empty()); // the repaint was asked for during the event
}

// A widget that nobody listens to keeps its properties' delegate lists out of its own
// storage: a wide tree of plain widgets takes about its widgets' state, not ten cache
// lines each.
TEST(TreeSize, AWidgetNobodyListensToStaysSmall)
{
    EXPECT_LE(sizeof(Property<int>), 3 * sizeof(void*));
    EXPECT_LE(sizeof(Widget), 40 * sizeof(void*));
}

// A box with many children destroys them first to last, each while it is still its
// parent's first child, the rest of the list behind it in order.
TEST(TreeSize, AWideBoxDestroysItsChildrenFirstToLast)
{
    constexpr int c_count = 1000;
    struct Noted : Widget
    {
        Noted(Widget* parent, int index, std::vector<int>& gone)
            : Widget(parent, "noted", LayoutHorizontal, 0, 0, 8, 8), m_index(index), m_gone(gone)
        {
        }
        ~Noted() override
        {
            Object* const up = parent();
            bool const first = up && up->children().front() == this;
            bool const rest = up && up->children().size() == std::size_t(c_count - m_index);
            m_gone.push_back(first && rest ? m_index : -1);
        }
        int m_index;
        std::vector<int>& m_gone;
    };
    std::vector<int> gone;
    auto* box = new VBox(nullptr);
    for (int i = 0; i < c_count; ++i)
        new Noted(box, i, gone);
    EXPECT_EQ(box->children().size(), std::size_t(c_count));
    delete box;
    std::vector<int> expected(c_count);
    for (int i = 0; i < c_count; ++i)
        expected[std::size_t(i)] = i;
    EXPECT_EQ(gone, expected);
}

// A column of recorders far taller than its window. By default every widget is
// painted; where the window paints only what shows, the widgets whose views are empty
// are passed over, and the picture is the same.
TEST(TreeSize, PaintingOnlyWhatShows)
{
    enum class Option { None, OnlyWhatShows, ModernSet };
    auto paintedAndPixels = [](Option option) {
        struct Tile : test::Recorder
        {
            using Recorder::Recorder;
            void sizeOptions(SizeOptions& options) override { options = {20, 30, 20, 30, 20, 30}; }
        };
        Log log;
        HBox top(nullptr);
        HeadlessWindow window(top, 100, 100);
        auto* column = new VBox(&top);
        for (int i = 0; i < 1000; ++i) {
            auto* r = new Tile(column, ("r" + std::to_string(i)).c_str(), log);
            r->m_flags.setValue(FillBackground);
            r->m_backgroundColour.setValue(0xFF000000u | unsigned(i * 0x010203));
        }
        auto* beside = new test::Recorder(&top, "beside", log); // beside the column: painted
        beside->m_flags.setValue(FillBackground);
        if (option == Option::OnlyWhatShows)
            paintOnlyWhatShows(*column); // any widget of the window will do
        else if (option == Option::ModernSet)
            enableModernOptions(top);
        log.clear();
        window.paint();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 101; ++y)
            for (int x = 0; x < 101; ++x)
                pixels.push_back(window.pixel(x, y));
        return std::make_pair(log, pixels);
    };
    auto const [all, allPixels] = paintedAndPixels(Option::None);
    EXPECT_EQ(all.size(), 1001u);
    for (Option option : {Option::OnlyWhatShows, Option::ModernSet}) {
        auto const [shown, shownPixels] = paintedAndPixels(option);
        EXPECT_EQ(shown, (Log{"r0:paint", "r1:paint", "r2:paint", "beside:paint"}));
        EXPECT_EQ(shownPixels, allPixels);
    }
}
