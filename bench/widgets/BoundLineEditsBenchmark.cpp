// Line edits bound to one long-lived property, spread over a hundred boxes (so that
// the parents' child lists stay short), destroyed in the order they were made, and
// the property set once after they have gone: what they leave behind (caret
// timers, entries on the property) must not make the cost per line edit grow with
// their number. Making them is not timed. The counter "per_widget" gives the time per
// line edit.
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void boundLineEdits(benchmark::State& state)
{
    int const count = int(state.range(0));
    Tavo::Property<Tavo::String> text(Tavo::String("shared"));
    Tavo::VBox root(nullptr);
    std::vector<Tavo::VBox*> boxes;
    for (int i = 0; i < 100; ++i)
        boxes.push_back(new Tavo::VBox(&root));
    Tavo::HeadlessWindow window(root, 400, 300);
    std::vector<Tavo::LineEdit*> edits;
    edits.reserve(std::size_t(count));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i)
            edits.push_back(new Tavo::LineEdit(boxes[std::size_t(i) % boxes.size()], text));
        state.ResumeTiming();
        for (Tavo::LineEdit* edit : edits)
            delete edit;
        edits.clear();
        text.setValue(Tavo::String("after"));
    }
    state.counters["per_widget"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(boundLineEdits)->Arg(1000)->Arg(4000)->Arg(16000)->Iterations(3)->Unit(benchmark::kMillisecond);
