// The peer of the tree-change benchmark: the same changes made to an FLTK group that is
// not shown (no display needed). n 8 x 8 boxes added one by one, then the last one's
// place read; a group holding n boxes destroyed. "per_child" is the time per box.
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>

#include <benchmark/benchmark.h>

namespace {

void setPerChild(benchmark::State& state)
{
    state.counters["per_child"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void fltkAddChildren(benchmark::State& state)
{
    int const n = int(state.range(0));
    for (auto _ : state) {
        auto* group = new Fl_Group(0, 0, 400, 300);
        group->end();
        Fl_Box* last = nullptr;
        for (int i = 0; i < n; ++i) {
            last = new Fl_Box(0, 8 * i, 8, 8);
            group->add(last);
        }
        benchmark::DoNotOptimize(last->y());
        state.PauseTiming();
        delete group;
        state.ResumeTiming();
    }
    setPerChild(state);
}

void fltkDestroyChildren(benchmark::State& state)
{
    int const n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* group = new Fl_Group(0, 0, 400, 300);
        group->end();
        for (int i = 0; i < n; ++i)
            group->add(new Fl_Box(0, 8 * i, 8, 8));
        state.ResumeTiming();
        delete group;
    }
    setPerChild(state);
}

} // namespace

BENCHMARK(fltkAddChildren)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(fltkDestroyChildren)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
