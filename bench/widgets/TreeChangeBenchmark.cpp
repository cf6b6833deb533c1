// Changes to a widget tree built in code, in a window: adding n children to one box
// and destroying a box with n children, and repainting a window of fixed size over a
// tree that grows far past it. The counter "per_child" (or "per_widget") is the time
// per widget; it should stay flat as n grows. A window that paints only what shows
// repaints in the same time whatever n is, and an expose of part of it (the window
// system asking for a rectangle again) presents that part of its last frame.
#include "Cell.h"
#include "widgets/HeadlessWindow.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <optional>

namespace {

using bench::Cell;

void setPerItem(benchmark::State& state, char const* name)
{
    state.counters[name] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// n children added one by one to a box inside a shown window (or a tree that is not
// shown), then one query of the last child's place (which a program would make, or
// the next paint).
void addChildren(benchmark::State& state, bool shown)
{
    int const n = int(state.range(0));
    for (auto _ : state) {
        Tavo::VBox top(nullptr);
        std::optional<Tavo::HeadlessWindow> window;
        if (shown)
            window.emplace(top, 400, 300);
        auto* box = new Tavo::VBox(&top);
        Tavo::Widget* last = nullptr;
        for (int i = 0; i < n; ++i)
            last = new Cell(box);
        benchmark::DoNotOptimize(last->y());
        state.PauseTiming();
        delete box;
        state.ResumeTiming();
    }
    setPerItem(state, "per_child");
}

void addChildren(benchmark::State& state)
{
    addChildren(state, true);
}

void addChildrenNotShown(benchmark::State& state)
{
    addChildren(state, false);
}

// A box holding n children, destroyed.
void destroyChildren(benchmark::State& state)
{
    int const n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* box = new Tavo::VBox(nullptr);
        {
            Tavo::DeferredLayout building;
            for (int i = 0; i < n; ++i)
                new Cell(box);
        }
        state.ResumeTiming();
        delete box;
    }
    setPerItem(state, "per_child");
}

// n cells in rows of 10 under `root`.
void addRows(Tavo::VBox& root, int n)
{
    Tavo::DeferredLayout building;
    for (int made = 0; made < n; made += 10) {
        auto* row = new Tavo::HBox(&root);
        for (int i = 0; i < 10; ++i)
            new Cell(row);
    }
}

// Rows of 10 cells in a column, in a 600 x 600 window: from 1,000 widgets on, the rows
// reach past the window's bottom edge, so the visible part is the same for every n.
void repaintFixedWindow(benchmark::State& state, bool onlyWhatShows)
{
    Tavo::VBox root(nullptr);
    addRows(root, int(state.range(0)));
    Tavo::HeadlessWindow window(root, 600, 600);
    if (onlyWhatShows)
        Tavo::paintOnlyWhatShows(root);
    for (auto _ : state)
        window.paint();
    setPerItem(state, "per_widget");
}

// The same window, which paints only what shows, exposed in a 200 x 150 rectangle
// across its middle: the part presented from the last frame.
void exposePartOfFixedWindow(benchmark::State& state)
{
    Tavo::VBox root(nullptr);
    addRows(root, int(state.range(0)));
    Tavo::HeadlessWindow window(root, 600, 600);
    Tavo::paintOnlyWhatShows(root);
    window.frame();
    for (auto _ : state) {
        window.expose({200, 225, 200, 150});
        window.frame();
    }
    setPerItem(state, "per_widget");
}

void repaintFixedWindow(benchmark::State& state)
{
    repaintFixedWindow(state, false);
}

void repaintFixedWindowShowing(benchmark::State& state)
{
    repaintFixedWindow(state, true);
}

} // namespace

BENCHMARK(addChildren)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(addChildrenNotShown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(destroyChildren)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(repaintFixedWindow)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(repaintFixedWindowShowing)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(exposePartOfFixedWindow)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv)
{
    // Each iteration frees the whole tree it built. Left to itself the allocator then
    // gives a 100k-child heap back to the system and the next iteration faults it in
    // again page by page, which a 1k tree (below the trim threshold) never pays: every
    // size measures reused memory instead, as a running program that builds and drops
    // trees does.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 28);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
