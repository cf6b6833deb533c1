// Grid layout: where each child of a grid lands, for a table of forms (widest cell,
// spans, stretch, sharing without stretch, shortage, alignment, empty rows), and what
// the grid asks of its own parent.
#include "widgets/HeadlessWindow.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

using namespace Tavo;
using test::FixedWidget;

namespace {

constexpr int c_free = c_noSizeLimit;

SizeOptions sized(int minW, int minH, int prefW, int prefH, int maxW, int maxH)
{
    return {minW, minH, prefW, prefH, maxW, maxH};
}

struct Child
{
    SizeOptions options;
    int row, column, rowSpan, columnSpan;
    VerticalAlignment alignment;
    Rectangle expected; // x, y, width, height in the grid
};

struct Case
{
    char const* name;
    int width, height; // of the window; the grid, its top widget, is one pixel more each way
    std::vector<std::pair<int, int>> columnStretch; // (column, factor)
    std::vector<Child> children;
};

std::ostream& operator<<(std::ostream& out, Case const& c)
{
    return out << c.name;
}

constexpr auto C = VerticalAlignment::Centre;

std::vector<Case> const c_cases = {
    // Column 0's widest cell is 60, so column 1 starts at 5 + 60 + 5; each child keeps
    // its own maximum width inside the cell. The surplus stays after the last column.
    {"WidestCellSetsTheColumn", 200, 100, {},
     {{sized(10, 20, 40, 20, 40, 20), 0, 0, 1, 1, C, {5, 5, 40, 20}},
      {sized(10, 20, 60, 20, 60, 20), 1, 0, 1, 1, C, {5, 30, 60, 20}},
      {sized(10, 20, 50, 20, 50, 20), 0, 1, 1, 1, C, {70, 5, 50, 20}},
      {sized(10, 20, 30, 20, 30, 20), 1, 1, 1, 1, C, {70, 30, 30, 20}}}},
    // The spanning child asks 100 where its two columns give 30 + 5 + 30: the 35
    // missing go 18 and 17 to the two columns.
    {"SpanAddsWhatItLacksEqually", 110, 60, {},
     {{sized(10, 20, 30, 20, c_free, 20), 0, 0, 1, 1, C, {5, 5, 48, 20}},
      {sized(10, 20, 30, 20, c_free, 20), 0, 1, 1, 1, C, {58, 5, 47, 20}},
      {sized(10, 20, 100, 20, c_free, 20), 1, 0, 1, 2, C, {5, 30, 100, 20}}}},
    // 90 pixels to spare between columns of stretch 1 and 2: 30 and 60.
    {"StretchTakesTheSurplusInProportion", 169, 40, {{1, 1}, {2, 2}},
     {{sized(10, 20, 20, 20, c_free, 20), 0, 0, 1, 1, C, {5, 5, 20, 20}},
      {sized(10, 20, 20, 20, c_free, 20), 0, 1, 1, 1, C, {30, 5, 50, 20}},
      {sized(10, 20, 20, 20, c_free, 20), 0, 2, 1, 1, C, {85, 5, 80, 20}}}},
    // Without stretch 40 spare pixels are shared equally: the first column stops at its
    // maximum of 30, the second takes the rest.
    {"WithoutStretchEqualSharesUpToTheMaxima", 94, 40, {},
     {{sized(10, 20, 20, 20, 30, 20), 0, 0, 1, 1, C, {5, 5, 30, 20}},
      {sized(10, 20, 20, 20, 100, 20), 0, 1, 1, 1, C, {40, 5, 50, 20}}}},
    // 40 pixels short: each column gives 20.
    {"ShortageTakenEquallyDownToTheMinima", 74, 40, {},
     {{sized(10, 20, 50, 20, c_free, 20), 0, 0, 1, 1, C, {5, 5, 30, 20}},
      {sized(10, 20, 50, 20, c_free, 20), 0, 1, 1, 1, C, {40, 5, 30, 20}}}},
    // A row 40 high: the smaller children sit in it by their alignment.
    {"VerticalAlignmentInARow", 200, 60, {},
     {{sized(10, 40, 20, 40, 20, 40), 0, 0, 1, 1, C, {5, 5, 20, 40}},
      {sized(10, 10, 20, 20, 20, 30), 0, 1, 1, 1, VerticalAlignment::Centre, {30, 15, 20, 20}},
      {sized(10, 10, 20, 20, 20, 30), 0, 2, 1, 1, VerticalAlignment::Top, {55, 5, 20, 20}},
      {sized(10, 10, 20, 20, 20, 30), 0, 3, 1, 1, VerticalAlignment::Bottom, {80, 25, 20, 20}},
      {sized(10, 10, 20, 20, 20, 30), 0, 4, 1, 1, VerticalAlignment::Fill, {105, 5, 20, 30}}}},
    // Nothing in row 1: row 2 follows row 0 with one spacing.
    {"AnEmptyRowTakesNoRoom", 100, 100, {},
     {{sized(10, 20, 20, 20, 20, 20), 0, 0, 1, 1, C, {5, 5, 20, 20}},
      {sized(10, 20, 20, 20, 20, 20), 2, 0, 1, 1, C, {5, 30, 20, 20}}}},
    // A child spanning two rows of 20 asks 55 where they give 45: each row grows by
    // 5, and the small children are centred in them.
    {"RowSpanSharesItsHeight", 100, 100, {},
     {{sized(10, 20, 20, 20, 20, 20), 0, 0, 1, 1, C, {5, 7, 20, 20}},
      {sized(10, 20, 20, 20, 20, 20), 1, 0, 1, 1, C, {5, 37, 20, 20}},
      {sized(10, 55, 20, 55, 20, 55), 0, 1, 2, 1, C, {30, 5, 20, 55}}}},
};

class GridGeometry : public ::testing::TestWithParam<Case>
{
};

TEST_P(GridGeometry, ChildrenLandInTheirCells)
{
    Case const& c = GetParam();
    Grid grid(nullptr);
    HeadlessWindow window(grid, c.width, c.height);
    std::vector<std::unique_ptr<FixedWidget>> widgets;
    for (Child const& child : c.children) {
        widgets.push_back(std::make_unique<FixedWidget>(&grid, child.options));
        grid.place(*widgets.back(), child.row, child.column, child.rowSpan, child.columnSpan);
        grid.setAlignment(*widgets.back(), child.alignment);
    }
    for (auto [column, factor] : c.columnStretch)
        grid.setColumnStretch(column, factor);
    grid.updateLayout();

    for (std::size_t i = 0; i < c.children.size(); ++i) {
        Rectangle const& e = c.children[i].expected;
        FixedWidget& w = *widgets[i];
        EXPECT_EQ((Rectangle{w.x(), w.y(), w.width(), w.height()}), e) << "child " << i;
    }
    widgets.clear(); // before the grid
}

INSTANTIATE_TEST_SUITE_P(Table, GridGeometry, ::testing::ValuesIn(c_cases),
    [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.name); });

TEST(Grid, ReportsTheSumsOfItsColumnsAndRows)
{
    VBox top(nullptr);
    Grid* grid = new Grid(&top);
    FixedWidget* a = grid->add(new FixedWidget(grid, sized(10, 20, 40, 21, 50, 24)), 0, 0);
    grid->add(new FixedWidget(grid, sized(30, 10, 60, 28, 70, 32)), 0, 1);
    grid->add(new FixedWidget(grid, sized(5, 20, 20, 20, 20, 20)), 1, 1);
    ASSERT_NE(a, nullptr);
    SizeOptions o;
    grid->sizeOptions(o);
    // Widths: columns (10, 40, 50) and (30, 60, 70), one spacing, two margins; heights:
    // rows (20, 28, 32) and (20, 20, 20).
    EXPECT_EQ(o, sized(10 + 30 + 15, 20 + 20 + 15, 40 + 60 + 15, 28 + 20 + 15, 50 + 70 + 15, 32 + 20 + 15));

    // A stretching column has no limit.
    grid->setColumnStretch(0, 1);
    grid->sizeOptions(o);
    EXPECT_GE(o.maxWidth, c_noSizeLimit);
}

TEST(Grid, ChildrenThatAreNotPlacedFlowAndWrapAfterTheColumns)
{
    Grid grid(nullptr);
    grid.setColumns(2);
    FixedWidget a(&grid, sized(10, 10, 10, 10, 10, 10));
    FixedWidget b(&grid, sized(10, 10, 10, 10, 10, 10));
    FixedWidget wide(&grid, sized(10, 10, 10, 10, 10, 10));
    grid.setSpan(wide, 1, 2);
    FixedWidget d(&grid, sized(10, 10, 10, 10, 10, 10));
    FixedWidget e(&grid, sized(10, 10, 10, 10, 10, 10));
    grid.place(e, 5, 1);
    FixedWidget f(&grid, sized(10, 10, 10, 10, 10, 10));

    auto at = [&](Widget& w) {
        Grid::Cell const c = grid.cellOf(w);
        return std::vector<int>{c.row, c.column, c.rowSpan, c.columnSpan};
    };
    EXPECT_EQ(at(a), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(at(b), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(at(wide), (std::vector<int>{1, 0, 1, 2}));
    EXPECT_EQ(at(d), (std::vector<int>{2, 0, 1, 1}));
    EXPECT_EQ(at(e), (std::vector<int>{5, 1, 1, 1}));
    EXPECT_EQ(at(f), (std::vector<int>{6, 0, 1, 1})); // after a placed child the flow goes on from it
}

TEST(Grid, CellsBeyondTheLimitLandInTheLastTrack)
{
    Grid grid(nullptr);
    FixedWidget a(&grid, sized(10, 10, 10, 10, 10, 10));
    grid.place(a, 2000000000, -7, 2000000000, 0);
    Grid::Cell const c = grid.cellOf(a);
    EXPECT_EQ(c.row, Grid::c_maxTracks - 1);
    EXPECT_EQ(c.column, 0);
    EXPECT_EQ(c.rowSpan, 1);
    EXPECT_EQ(c.columnSpan, 1);
    SizeOptions o;
    grid.sizeOptions(o); // one row used: as small as one cell
    EXPECT_EQ(o.preferredHeight, 20);
}

TEST(Grid, AChildAtTheAddressOfADestroyedOneFlowsAgain)
{
    Grid grid(nullptr);
    grid.setColumns(1);
    auto* first = new FixedWidget(&grid, sized(10, 10, 10, 10, 10, 10));
    grid.place(*first, 3, 0);
    delete first;
    // Whatever address it gets, the new child has no cell of its own.
    auto* second = new FixedWidget(&grid, sized(10, 10, 10, 10, 10, 10));
    EXPECT_EQ(grid.cellOf(*second).row, 0);
    delete second;
}

// At a target scale of 2 the geometry stays in logical units and the views double.
TEST(Grid, AtScaleTwoTheViewsAreTwiceTheCells)
{
    Grid grid(nullptr);
    HeadlessWindow window(grid, 110, 60, 2.0f);
    FixedWidget a(&grid, sized(10, 20, 30, 20, c_free, 20));
    FixedWidget b(&grid, sized(10, 20, 30, 20, c_free, 20));
    FixedWidget span(&grid, sized(10, 20, 100, 20, c_free, 20));
    grid.place(a, 0, 0);
    grid.place(b, 0, 1);
    grid.place(span, 1, 0, 1, 2);
    grid.updateLayout();
    EXPECT_EQ(b.x(), 58);
    EXPECT_EQ(b.width(), 47);
    EXPECT_EQ(b.targetBuffer()->width, 94);
    EXPECT_EQ(span.targetBuffer()->width, 200);
    EXPECT_EQ(span.worldY(), 30);
}

} // namespace
