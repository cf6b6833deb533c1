// Lays out and paints trees of widgets: rows of 100 filled 8 x 8 cells in a column of
// boxes, the window growing with the rows so that every widget covers the same number
// of pixels. The cost per widget should stay flat as the tree grows; the counter
// "per_widget" gives the time per widget.
#include "Cell.h"
#include "widgets/HeadlessWindow.h"

#include <benchmark/benchmark.h>

namespace {

using bench::Cell;

constexpr int c_perRow = 100;
constexpr int c_rowWidth = c_perRow * (8 + 5) + 5;
constexpr int c_rowHeight = 8 + 10;

struct Tree
{
    explicit Tree(int widgets) : window(root, c_rowWidth + 10, (widgets / c_perRow) * (c_rowHeight + 5) + 5)
    {
        for (int made = 0; made < widgets; made += c_perRow) {
            auto* row = new Tavo::HBox(&root);
            for (int i = 0; i < c_perRow; ++i)
                new Cell(row);
        }
        root.updateLayout();
    }
    Tavo::VBox root{nullptr};
    Tavo::HeadlessWindow window;
};

void setPerWidget(benchmark::State& state)
{
    state.counters["per_widget"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void layout(benchmark::State& state)
{
    Tree tree(int(state.range(0)));
    for (auto _ : state)
        tree.root.updateLayout();
    setPerWidget(state);
}

void paint(benchmark::State& state)
{
    Tree tree(int(state.range(0)));
    for (auto _ : state)
        tree.window.paint();
    setPerWidget(state);
}

} // namespace

BENCHMARK(layout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(paint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
